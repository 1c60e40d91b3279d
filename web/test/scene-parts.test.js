import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
    BufferAttribute, BufferGeometry, Group, InstancedMesh, InterleavedBuffer, InterleavedBufferAttribute, Line,
    Matrix4, Mesh, Points,
} from 'three';

import { partsOf, triangleMeshesOf } from '../scene-parts.js';

function geometry(positions, index) {
    const made = new BufferGeometry();
    made.setAttribute('position', positions);
    if (index) made.setIndex(index);
    return made;
}

const QUAD = [0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0];

test('triangles are counted over meshes and instances; points and lines are skipped', () => {
    const scene = new Group();
    scene.add(new Mesh(geometry(new BufferAttribute(new Float32Array(QUAD), 3), [0, 1, 2, 0, 2, 3])));
    scene.add(new Mesh(geometry(new BufferAttribute(new Float32Array(18), 3))));  // 2, not indexed
    const instanced = new InstancedMesh(geometry(new BufferAttribute(new Float32Array(9), 3)), undefined, 3);
    scene.add(instanced);
    scene.add(new Points(geometry(new BufferAttribute(new Float32Array(9), 3))));
    scene.add(new Line(geometry(new BufferAttribute(new Float32Array(9), 3))));
    scene.add(new Mesh(new BufferGeometry()));  // no positions: nothing to draw
    const { meshes, triangles, skipped } = triangleMeshesOf(scene);
    assert.equal(triangles, 2 + 2 + 3);
    assert.equal(skipped, 2);
    assert.equal(meshes.length, 3);
    assert.equal(partsOf(meshes).length, 1 + 1 + 3);
});

test('world matrices of nested objects and of each instance', () => {
    const scene = new Group();
    const parent = new Group();
    parent.position.set(10, 0, 0);
    parent.scale.set(2, 2, 2);
    scene.add(parent);
    parent.add(new Mesh(geometry(new BufferAttribute(new Float32Array(9), 3))));
    const instanced = new InstancedMesh(geometry(new BufferAttribute(new Float32Array(9), 3)), undefined, 2);
    instanced.setMatrixAt(1, new Matrix4().makeTranslation(0, 5, 0));
    parent.add(instanced);
    const parts = partsOf(triangleMeshesOf(scene).meshes);
    // Column-major, as Matrix4.elements: the translation is 12, 13, 14.
    assert.deepEqual(parts.map((part) => part.transform.slice(12, 15)), [[10, 0, 0], [10, 0, 0], [10, 10, 0]]);
    assert.equal(parts[0].transform[0], 2);
});

test('positions, normals and corners become plain arrays whatever their storage', () => {
    // Interleaved x,y,z,u,v; normals as normalized bytes; corners 16-bit.
    const interleaved = new InterleavedBuffer(new Float32Array([0, 0, 0, 9, 9, 1, 0, 0, 9, 9, 0, 1, 0, 9, 9]), 5);
    const made = geometry(new InterleavedBufferAttribute(interleaved, 3, 0), new BufferAttribute(new Uint16Array([0, 1, 2]), 1));
    made.setAttribute('normal', new BufferAttribute(new Int8Array([0, 0, 127, 0, 0, 127, 0, 0, -127]), 3, true));
    const flat = geometry(new BufferAttribute(new Float32Array(QUAD.slice(0, 9)), 3));
    const flatXY = geometry(new BufferAttribute(new Float32Array([0, 0, 1, 0, 0, 1]), 2));
    const scene = new Group().add(new Mesh(made), new Mesh(flat), new Mesh(flatXY));
    const parts = partsOf(triangleMeshesOf(scene).meshes);
    assert.deepEqual([...parts[0].positions], [0, 0, 0, 1, 0, 0, 0, 1, 0]);
    assert.deepEqual([...parts[0].normals], [0, 0, 1, 0, 0, 1, 0, 0, -1]);
    assert.ok(parts[0].index instanceof Uint32Array);
    assert.deepEqual([...parts[0].index], [0, 1, 2]);
    assert.equal(parts[1].index, null);
    assert.equal(parts[1].normals, null);
    // A plain Float32 attribute is taken as it is, uncopied.
    assert.equal(parts[1].positions.buffer, flat.getAttribute('position').array.buffer);
    assert.deepEqual([...parts[2].positions], [0, 0, 0, 1, 0, 0, 0, 1, 0]);
});
