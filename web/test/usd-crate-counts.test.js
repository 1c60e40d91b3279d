// A USD crate's tables, held by what their counts make USDCParser allocate
// before it reads them, in a USDZ archive too.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { strToU8, zipSync } from 'three/examples/jsm/libs/fflate.module.js';

import { refusalBeforeReading } from '../import-loaders.js';
import { crateCountsRefusal } from '../usd-crate-counts.js';

const MIB = 1024 * 1024;
const u64 = (...numbers) => Buffer.from(new BigUint64Array(numbers.map(BigInt)).buffer);

// A crate of version whose sections ({ NAME: their first numbers }) follow
// the header, then the table of contents.
function crate(sections, version = [0, 8, 0]) {
    const body = [];
    const toc = [u64(Object.keys(sections).length)];
    let at = 88;
    for (const [name, numbers] of Object.entries(sections)) {
        const bytes = Buffer.concat([u64(...numbers), Buffer.alloc(8)]);
        toc.push(Buffer.from(name.padEnd(16, '\0')), u64(at, bytes.length));
        body.push(bytes);
        at += bytes.length;
    }
    const header = Buffer.concat([Buffer.from('PXR-USDC'), Buffer.from([...version, 0, 0, 0, 0, 0]), u64(at)]);
    return new Uint8Array(Buffer.concat([header, Buffer.alloc(88 - header.length), ...body, ...toc]));
}
const REFUSED = (mebibytes) => `its tables declare ${mebibytes} MiB, more than the 4 MiB that the page opens`;

test('each table\'s count is held by what the parser makes of it', () => {
    const cases = [
        ['a few of each', crate({ TOKENS: [10, 100], FIELDS: [10], FIELDSETS: [10], PATHS: [10], SPECS: [10] }), null],
        ['tokens\' text', crate({ TOKENS: [1, 5 * MIB] }), REFUSED(6)],
        ['tokens', crate({ TOKENS: [1_000_000, 0] }), REFUSED(8)],
        ['fields', crate({ FIELDS: [100_000] }), REFUSED(8)],
        ['field sets', crate({ FIELDSETS: [400_000] }), REFUSED(7)],
        ['paths', crate({ PATHS: [200_000] }), REFUSED(7)],
        ['specs', crate({ SPECS: [100_000] }), REFUSED(9)],
        ['all together', crate({ FIELDS: [40_000], SPECS: [40_000] }), REFUSED(7)],
        // Stored as they are: the parser reads each item from the file.
        ['fields of a crate before 0.4.0', crate({ FIELDS: [100_000] }, [0, 3, 0]), null],
        ['a table of contents past the end', crate({ FIELDS: [100_000] }).subarray(0, 120), null],
        ['no crate', new TextEncoder().encode('#usda 1.0\n'), null],
    ];
    for (const [what, file, refusal] of cases) assert.equal(crateCountsRefusal(file, 4 * MIB), refusal, what);
});

test('a crate alone, or as a layer of a USDZ archive, is refused before its loader reads it', async () => {
    const hostile = crate({ FIELDS: [30_000_000] });
    const cases = [
        ['usdc', hostile],
        ['usd', hostile],
        ['usdz', zipSync({ 'model.usdc': hostile })],
        ['usdz', zipSync({ 'model.usda': strToU8('#usda 1.0\n'), 'layers/more.usd': hostile })],
    ];
    for (const [extension, file] of cases) {
        assert.equal(await refusalBeforeReading(extension, new Blob([file]), 3_000_000),
                     'its tables declare 2296 MiB, more than the 256 MiB that the page opens', extension);
    }
    const honest = zipSync({ 'model.usdc': crate({ FIELDS: [10] }) });
    assert.equal(await refusalBeforeReading('usdz', new Blob([honest]), 3_000_000), null);
});
