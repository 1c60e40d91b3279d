import assert from 'node:assert/strict';
import { test } from 'node:test';

import { LOADED_EXTENSIONS } from '../import-loaders.js';
import { IMPORTED_EXTENSIONS, chooseModel, companionPath, findCompanion, isBeside, modelAddress } from '../model-files.js';

test('the model among the files given together', () => {
    const kinds = 'it opens .msh, .stl, .obj, .ply, .gltf, .glb, .3mf, .fbx, .dae, .kmz, .3ds, .wrl, .amf, .vtk, .vtp, '
        + '.lwo, .md2, .usdz, .usda, .usdc, .usd';
    const cases = [
        [['a.gltf', 'a.bin', 'wood.png'], { model: 'a.gltf' }],
        [['Tank.STL'], { model: 'Tank.STL' }],
        [['body.obj', 'body.mtl'], { model: 'body.obj' }],
        [['cylinder.msh'], { model: 'cylinder.msh' }],
        [['a.stl', 'b.obj'], { refusal: 'two models dropped at once: a.stl, b.obj' }],
        [['a.stl', 'b.obj', 'c.glb'], { refusal: '3 models dropped at once: a.stl, b.obj, c.glb' }],
        [['notes.txt'], { refusal: `notes.txt: the page opens no model of this kind; ${kinds}` }],
        [['stl'], { refusal: `stl: the page opens no model of this kind; ${kinds}` }],
        [['a.bin', 'b.png'], { refusal: `none of a.bin, b.png is a model that the page opens; ${kinds}` }],
    ];
    for (const [names, outcome] of cases) assert.deepEqual(chooseModel(names), outcome, names.join(' '));
});

test('names a model may give for its files: in its folder or below only', () => {
    const cases = [
        ['a.bin', 'a.bin'],
        ['./a.bin', 'a.bin'],
        ['textures/wood%20grain.png', 'textures/wood grain.png'],
        ['textures\\wood.png', 'textures/wood.png'],
        ['sub/./x.bin', 'sub/x.bin'],
        ['100%.bin', '100%.bin'],
        ['../a.bin', null],
        ['sub/../../a.bin', null],
        ['sub/%2e%2e/%2e%2e/a.bin', null],
        ['/etc/passwd', null],
        ['C:/models/a.bin', null],
        ['https://elsewhere.example/a.bin', null],
        ['', null],
    ];
    for (const [requested, path] of cases) assert.equal(companionPath(requested), path, requested);
});

test('a companion is found by its path, else by its base name', () => {
    const files = new Map([['a.bin', 'A'], ['textures/wood.png', 'W'], ['stone.png', 'S']]);
    assert.equal(findCompanion('a.bin', files), 'A');
    assert.equal(findCompanion('textures/wood.png', files), 'W');
    assert.equal(findCompanion('textures/stone.png', files), 'S');
    assert.equal(findCompanion('b.bin', files), undefined);
});

test('?model= addresses: of the page\'s folder or below only, and their files beside them', () => {
    const page = 'http://127.0.0.1:8080/index.html?model=x';
    assert.equal(modelAddress('models/a.gltf', page).url.href, 'http://127.0.0.1:8080/models/a.gltf');
    assert.equal(modelAddress('/a.stl', page).url.href, 'http://127.0.0.1:8080/a.stl');
    assert.deepEqual(modelAddress('http://elsewhere.example/a.stl', page),
                     { refusal: 'http://elsewhere.example/a.stl: the page opens models of its own site only' });
    assert.ok(modelAddress('//elsewhere.example/a.stl', page).refusal);
    assert.ok(modelAddress('http://127.0.0.1:9999/a.stl', page).refusal);

    // A page below the site's root: its folder and below, however the climb is written.
    const below = 'http://127.0.0.1:8080/page/index.html';
    const cases = [
        ['a.stl', 'http://127.0.0.1:8080/page/a.stl'],
        ['models/a.gltf', 'http://127.0.0.1:8080/page/models/a.gltf'],
        ['/page/a.stl', 'http://127.0.0.1:8080/page/a.stl'],
        ['models/../a.stl', 'http://127.0.0.1:8080/page/a.stl'],
        ['100%.stl', 'http://127.0.0.1:8080/page/100%.stl'],
        ['../other/x.stl', null],
        ['/other/x.stl', null],
        ['%2e%2e/other/x.stl', null],
        ['.%2E/other/x.stl', null],
        ['..%2fother%2fx.stl', null],
        ['models/..%2F..%2Fx.stl', null],
        ['..%5cother%5cx.stl', null],
        ['..\\other\\x.stl', null],
        ['..%2f100%.stl', null],
        ['/pageX/a.stl', null],
    ];
    for (const [name, href] of cases) {
        const address = modelAddress(name, below);
        if (href) assert.equal(address.url?.href, href, name);
        else assert.equal(address.refusal, `${name}: the page opens models of its own folder or below it only`, name);
    }

    const model = 'http://127.0.0.1:8080/models/a.gltf';
    assert.ok(isBeside('http://127.0.0.1:8080/models/a.bin', model));
    assert.ok(isBeside('http://127.0.0.1:8080/models/textures/w.png', model));
    assert.ok(!isBeside('http://127.0.0.1:8080/models/../secret.bin', model));
    assert.ok(!isBeside('http://127.0.0.1:8080/models/..%2Fsecret.bin', model));
    assert.ok(!isBeside('http://127.0.0.1:8080/modelsX/a.bin', model));
    assert.ok(!isBeside('http://elsewhere.example/models/a.bin', model));
});

test('every model extension the page takes for the worker has a loader, and no loader is left out', () => {
    assert.deepEqual([...IMPORTED_EXTENSIONS].sort(), [...LOADED_EXTENSIONS].sort());
});
