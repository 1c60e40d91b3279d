// Zip archives held against a limit before a loader unzips them: what their
// entries declare, and what they really inflate to.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { constants, deflateRawSync } from 'node:zlib';

import { MOST_FILE_BYTES } from '../model-files.js';
import { refusalBeforeReading } from '../import-loaders.js';
import { zipInflationRefusal } from '../zip-inflation.js';

const MIB = 1024 * 1024;
const DEFLATED = 8;
const ZIP64_MARK = 0xffffffff;

function bytesOf(fields) {
    const out = [];
    for (const [size, value] of fields) {
        if (size === 'bytes') out.push(...value);
        else for (let i = 0; i < size; i++) out.push(Number((BigInt(value) >> BigInt(8 * i)) & 0xffn));
    }
    return out;
}

// A zip archive of entries { name, data (as stored), method, declared, zip64, at (the local header of
// another entry, whose data this one shares) }, written as it says, true or not.
function zipOf(entries) {
    const local = [];
    const offsets = [];
    for (const entry of entries) {
        offsets.push(local.length);
        if (entry.at !== undefined) continue;
        const name = new TextEncoder().encode(entry.name);
        local.push(...bytesOf([[4, 0x04034b50], [2, 20], [2, 0], [2, entry.method], [4, 0], [4, 0],
                               [4, entry.data.length], [4, entry.declared], [2, name.length], [2, 0],
                               ['bytes', name]]));
        for (const byte of entry.data) local.push(byte);
    }
    const central = [];
    entries.forEach((entry, i) => {
        const name = new TextEncoder().encode(entry.name);
        const offset = entry.at === undefined ? offsets[i] : offsets[entry.at];
        const extra = entry.zip64 ? bytesOf([[2, 1], [2, 8], [8, entry.declared]]) : [];
        central.push(...bytesOf([[4, 0x02014b50], [2, 20], [2, 20], [2, 0], [2, entry.method], [4, 0], [4, 0],
                                 [4, entry.data.length], [4, entry.zip64 ? ZIP64_MARK : entry.declared],
                                 [2, name.length], [2, extra.length], [2, 0], [2, 0], [2, 0], [4, 0], [4, offset],
                                 ['bytes', name], ['bytes', extra]]));
    });
    const end = bytesOf([[4, 0x06054b50], [2, 0], [2, 0], [2, entries.length], [2, entries.length],
                         [4, central.length], [4, local.length], [2, 0]]);
    return new Uint8Array([...local, ...central, ...end]);
}

// Zeros, deflated: megabytes of them, small on disk. A deflate stream's
// blocks may follow one another, so one flushed megabyte is repeated.
function deflatedZeros(megabytes) {
    const megabyte = deflateRawSync(Buffer.alloc(MIB), { finishFlush: constants.Z_SYNC_FLUSH });
    const out = new Uint8Array(megabyte.length * megabytes + 2);
    for (let i = 0; i < megabytes; i++) out.set(megabyte, i * megabyte.length);
    out.set([0x03, 0x00], megabyte.length * megabytes);  // an empty last block
    return out;
}

const entry = (name, megabytes, declared = megabytes * MIB) => ({
    name, data: deflatedZeros(megabytes), method: DEFLATED, declared,
});

test('entries are held, in all, against the limit: as they declare and as they inflate', () => {
    const stored = { name: 'stored.txt', data: new Uint8Array(3 * MIB), method: 0, declared: 3 * MIB };
    const cases = [
        ['two entries within it', [entry('a.model', 2), entry('b.model', 1)], null],
        ['entries that declare more than it', [entry('a.model', 2), entry('b.model', 3)],
         'its zip entries declare 5 MiB, more than the 4 MiB that the page opens'],
        ['an entry that declares less than it inflates to', [entry('a.model', 5, 1000)],
         'its zip entries inflate to more than the 4 MiB that the page opens, more than they declare'],
        ['entries that each declare nothing', [entry('a.model', 3, 0), entry('b.model', 3, 0)],
         'its zip entries inflate to more than the 4 MiB that the page opens, more than they declare'],
        ['a stored entry counted as it is', [stored, entry('a.model', 2, 0)],
         'its zip entries inflate to more than the 4 MiB that the page opens, more than they declare'],
        ['entries that share one deflated stream', [entry('a.model', 3, 0), { ...entry('b.model', 3, 0), at: 0 }],
         'its zip entries inflate to more than the 4 MiB that the page opens, more than they declare'],
        ['a size in the zip64 extra field', [{ ...entry('a.model', 1, 6 * MIB), zip64: true }],
         'its zip entries declare 6 MiB, more than the 4 MiB that the page opens'],
    ];
    for (const [what, entries, refusal] of cases) {
        assert.equal(zipInflationRefusal(zipOf(entries), 4 * MIB), refusal, what);
    }
});

test('an archive that cannot be read as fflate reads it is damaged', () => {
    const whole = zipOf([entry('a.model', 1)]);
    const damaged = new Uint8Array(whole);
    damaged[40] ^= 0xff;  // inside the deflated data
    const cases = [
        ['no zip at all', new TextEncoder().encode('solid nothing\nendsolid nothing\n')],
        ['cut short before its directory', whole.subarray(0, whole.length - 40)],
        ['its deflated data damaged', damaged],
        ['empty', new Uint8Array(0)],
    ];
    for (const [what, bytes] of cases) {
        assert.equal(zipInflationRefusal(bytes, 4 * MIB), 'cannot read it: its zip archive is damaged', what);
    }
});

test('every format that its loader unzips is held before the loader takes it', async () => {
    const over = MOST_FILE_BYTES / MIB + 1;
    const honest = new Blob([zipOf([entry('3D/3dmodel.model', over)])]);
    const lying = new Blob([zipOf([entry('doc.kml', over, 100)])]);
    for (const extension of ['3mf', 'kmz', 'amf', 'usdz', 'usd']) {
        assert.match(await refusalBeforeReading(extension, honest), /declare 257 MiB, more than the 256 MiB/, extension);
        assert.match(await refusalBeforeReading(extension, lying), /inflate to more than the 256 MiB/, extension);
    }
    // An AMF or USD file that is not a zip archive is its loader's to read.
    assert.equal(await refusalBeforeReading('amf', new Blob(['<amf></amf>'])), null);
    assert.equal(await refusalBeforeReading('usda', new Blob(['#usda 1.0\n'])), null);
});
