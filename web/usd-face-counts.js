// USD's composer gives each face as many corners as faceVertexCounts says,
// whatever faceVertexIndices lists: a count of a few bytes makes a face of
// millions of corners, each an object, and tables of its triangles. A
// mesh whose counts say more corners than its indices list is refused
// before the composer builds it. USDLoader makes its composer itself, so
// the composer's two builders of a mesh are wrapped where it finds them.
import { USDComposer } from 'three/examples/jsm/loaders/usd/USDComposer.js';

// Why a mesh of fields (its attributes by name) may not be built, or null.
export function faceCountsRefusal(fields) {
    const counts = fields?.faceVertexCounts;
    if (!counts?.length) return null;
    let corners = 0;
    for (const count of counts) corners += Math.max(0, Number(count) || 0);
    const listed = fields.faceVertexIndices?.length ?? 0;
    if (corners <= listed) return null;
    return `its faces count ${corners} corners, more than the ${listed} that its indices list`;
}

// The builders and where each takes the mesh's fields.
const BUILDERS = { _buildGeometry: 1, _buildGeometryWithSubsets: 0 };
for (const [name, fieldsAt] of Object.entries(BUILDERS)) {
    const build = USDComposer.prototype[name];
    USDComposer.prototype[name] = function buildHeld(...args) {
        const refusal = faceCountsRefusal(args[fieldsAt]);
        if (refusal) throw new Error(refusal);
        return build.apply(this, args);
    };
}
