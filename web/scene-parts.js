// A loaded scene's triangle meshes as the parts the model steps take:
// plain arrays of positions, normals and corners, and each mesh's world matrix.
import { Matrix4 } from 'three';

export function trianglesOf(geometry) {
    const counted = geometry.index ?? geometry.getAttribute('position');
    return counted ? Math.floor(counted.count / 3) : 0;
}

// The meshes of scene with the world matrices they are drawn with (one for
// each instance of an InstancedMesh), their triangles added up, and the
// points and lines that are no triangles.
export function triangleMeshesOf(scene) {
    scene.updateMatrixWorld(true);
    const meshes = [];
    let triangles = 0;
    let vertices = 0;
    let skipped = 0;
    scene.traverse((object) => {
        if (object.isPoints || object.isLine) ++skipped;
        if (!object.isMesh || !object.geometry.getAttribute('position')) return;
        const matrices = [];
        if (object.isInstancedMesh) {
            for (let i = 0; i < object.count; ++i) {
                const instance = new Matrix4();
                object.getMatrixAt(i, instance);
                matrices.push(instance.premultiply(object.matrixWorld));
            }
        } else {
            matrices.push(object.matrixWorld);
        }
        meshes.push({ geometry: object.geometry, matrices });
        triangles += trianglesOf(object.geometry) * matrices.length;
        vertices += object.geometry.getAttribute('position').count * matrices.length;
    });
    return { meshes, triangles, vertices, skipped };
}

// x,y,z of each of attribute's items as a Float32Array: its own array where
// that is already so, else read through the attribute (interleaved, other
// types, normalized, fewer than three components).
function coordinates(attribute) {
    const plain = attribute.array instanceof Float32Array && !attribute.isInterleavedBufferAttribute &&
                  !attribute.normalized && attribute.itemSize === 3;
    if (plain) return attribute.array.subarray(0, attribute.count * 3);
    const copy = new Float32Array(attribute.count * 3);
    for (let i = 0; i < attribute.count; ++i) {
        copy[3 * i] = attribute.getX(i);
        copy[3 * i + 1] = attribute.itemSize > 1 ? attribute.getY(i) : 0;
        copy[3 * i + 2] = attribute.itemSize > 2 ? attribute.getZ(i) : 0;
    }
    return copy;
}

function corners(index) {
    if (!index) return null;
    const count = Math.floor(index.count / 3) * 3;
    return index.array instanceof Uint32Array ? index.array.subarray(0, count) : Uint32Array.from(index.array.subarray(0, count));
}

// The parts of meshes, one for each world matrix.
export function partsOf(meshes) {
    const parts = [];
    for (const { geometry, matrices } of meshes) {
        const positions = coordinates(geometry.getAttribute('position'));
        const normal = geometry.getAttribute('normal');
        const normals = normal ? coordinates(normal) : null;
        const index = corners(geometry.index);
        for (const matrix of matrices) parts.push({ positions, normals, index, transform: [...matrix.elements] });
    }
    return parts;
}
