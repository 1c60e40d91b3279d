// The model steps' wasm module (quillmere-steps.js, beside the worker) in
// the import worker: a loader's parts placed and fitted as msh does it, into
// the records of the triangles that the viewer shows. A new module for each
// model, so that the memory of a large one goes with it.
import { heapCopy } from './module-heap.js';

// The bytes of a triangle record (mesh/triangle.h): three vertices, each a
// position and a normal of four floats and two reserved words.
export const TRIANGLE_BYTES = 120;

function stepsFactory() {
    // It defines createModelSteps, the factory (emscripten's MODULARIZE).
    if (typeof createModelSteps === 'undefined') importScripts('quillmere-steps.js');
    return createModelSteps;
}

function lastError(steps) {
    return steps.ccall('quillmere_last_error', 'string', [], []);
}

function addPart(steps, { positions, normals, index, transform }) {
    const addresses = [];
    const copy = (array, heapName) => {
        if (!array) return 0;
        const address = heapCopy(steps, array, heapName);
        addresses.push(address);
        return address;
    };
    try {
        const triangles = Math.floor((index ?? positions).length / (index ? 3 : 9));
        // Without corners, vertices past the last whole triangle are no part of the mesh.
        const vertices = index ? positions.length / 3 : 3 * triangles;
        return steps.ccall('quillmere_add_part', 'number', Array(6).fill('number'), [
            copy(positions, 'HEAPF32'), vertices, copy(normals, 'HEAPF32'), copy(index, 'HEAPU32'),
            triangles, copy(Float64Array.from(transform), 'HEAPF64'),
        ]);
    } finally {
        addresses.forEach((address) => steps._free(address));
    }
}

// Places parts (scene-parts.js's) as the model of fileName: { triangles },
// an ArrayBuffer of their records, or { refusal }. onProgress hears the
// fraction of the smooth normals made.
export async function placeParts(fileName, parts, onProgress) {
    const steps = await stepsFactory()({ onProgress });
    for (const part of parts) if (!addPart(steps, part)) return { refusal: lastError(steps) };
    const count = steps.ccall('quillmere_place_model', 'number', ['string'], [fileName]);
    if (!count) return { refusal: lastError(steps) };
    const address = steps.ccall('quillmere_placed_triangles', 'number', [], []);
    return { triangles: steps.HEAPU8.slice(address, address + count * TRIANGLE_BYTES).buffer };
}
