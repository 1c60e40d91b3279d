// What a USD crate (binary USD) makes three.js's USDCParser allocate from
// its counts and sizes, held against a limit before it reads them: it
// makes each LZ4 output as large as the file declares, each table of
// compressed integers (fields, field sets, paths, entries) as long as its
// count says, a record or a slot for every item counted, and each array
// value as long as its size says, once for every entry whose field set
// names it, whatever few compressed bytes stand behind them. The crate is
// read as the parser reads it: the header, the table of contents, each
// section's tables, and the fields' values that the entries name (an
// entry: the record of a prim or a property, in the SPECS section).
import { pastTheLimit } from './file-limit.js';

const MAGIC = 'PXR-USDC';
const TOC_OFFSET_AT = 16;
const SECTION_NAME_BYTES = 16;
// At least what V8 takes for an item of a JS array, and for a field's or a
// entry's record (an object, and the field's value representation).
const SLOT_BYTES = 8;
const RECORD_BYTES = 64;
// The parser reads at most this many fields of an entry's field set.
const MOST_FIELDS_OF_AN_ENTRY = 10000;
const LZ4_CHUNK_BYTES = 65536;
// An array value's element bytes by its type's number, as the parser makes them.
const ELEMENT_BYTES = { 3: 4, 4: 4, 7: 4, 8: 4, 9: 8, 11: SLOT_BYTES, 15: 128, 17: 16, 18: 16, 20: 8, 24: 12, 25: 12,
                        28: 16 };
const COMPRESSED_TYPES = { 3: 0, 4: 0, 8: 4 };  // ints, and floats made of ints: their bytes past the table's
const DOUBLE_VECTOR = 48;
// The parser's integer tables: the LZ4 output that it decodes from, then the table.
const encodedBytes = (count) => count * 4 + Math.floor((count * 2 + 7) / 8) + 4;
const integersBytes = (count) => encodedBytes(count) + count * 4;
// The tables compressed from 0.4.0 on: what the parser makes for their counts.
const COMPRESSED_TABLES = [
    // Their token indices, the LZ4 output of their value representations, their records.
    ['FIELDS', (count) => integersBytes(count) + count * (8 + RECORD_BYTES)],
    ['FIELDSETS', (count) => integersBytes(count) + count * SLOT_BYTES],
    ['SPECS', (count) => 3 * integersBytes(count) + count * RECORD_BYTES],
];

class Ended extends Error {}

function isCrate(bytes) {
    return bytes.length >= MAGIC.length && new TextDecoder().decode(bytes.subarray(0, MAGIC.length)) === MAGIC;
}

// An LZ4 block's bytes, into output from at to end, as the parser decodes
// them: a sequence cut short or of no offset ends it.
function lz4Block(input, output, at, end) {
    let from = 0;
    const run = (length) => {
        if (length < 15) return length;
        for (let byte = 255; byte === 255 && from < input.length;) length += byte = input[from++];
        return length;
    };
    while (from < input.length) {
        const token = input[from++];
        const literals = Math.min(run(token >> 4), input.length - from);
        for (let i = 0; i < literals && at < end; i++) output[at++] = input[from++];
        if (from + 2 > input.length) break;
        const offset = input[from] | (input[from + 1] << 8);
        from += 2;
        if (offset === 0 || at - offset < 0) break;
        const length = run(token & 0xf) + 4;
        for (let i = 0, match = at - offset; i < length && at < end; i++) output[at++] = output[match + i];
    }
}

// What the parser's LZ4 wrapper (its chunks, each of 64 KiB at most) makes of input.
function lz4Output(input, size) {
    const output = new Uint8Array(size);
    if (input[0] === 0) {
        lz4Block(input.subarray(1), output, 0, size);
        return output;
    }
    // Read as the parser reads them: a byte past the input is 0.
    const sizes = [];
    for (let i = 0, at = 1; i < input[0]; i++, at += 4) {
        sizes.push((input[at] | (input[at + 1] << 8) | (input[at + 2] << 16) | (input[at + 3] << 24)) >>> 0);
    }
    let from = 1 + 4 * input[0];
    let at = 0;
    for (const chunk of sizes) {
        const end = Math.min(at + LZ4_CHUNK_BYTES, size);
        lz4Block(input.subarray(from, from + chunk), output, at, end);
        [from, at] = [from + chunk, end];
    }
    return output;
}

// The parser's integers: each a step from the one before, by a common
// step or one of 8, 16 or 32 bits, as two bits a number say.
function integers(input, count) {
    const data = lz4Output(input, encodedBytes(count));
    const view = new DataView(data.buffer);
    const common = view.getInt32(0, true);
    const result = new Int32Array(count);
    let at = 4 + Math.floor((count * 2 + 7) / 8);
    let value = 0;
    for (let i = 0; i < count; i++) {
        switch ((data[4 + (i >> 2)] >> ((i & 3) * 2)) & 3) {
        case 0: value += common; break;
        case 1: value += view.getInt8(at); at += 1; break;
        case 2: value += view.getInt16(at, true); at += 2; break;
        default: value += view.getInt32(at, true); at += 4;
        }
        result[i] = value;
    }
    return result;
}

// A reader of the crate's numbers that ends where the parser would throw.
function reader(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const within = (at, length) => {
        if (!(at >= 0 && at + length <= bytes.length)) throw new Ended();
        return at;
    };
    return {
        u32: (at) => view.getUint32(within(at, 4), true),
        u64: (at) => view.getUint32(within(at + 4, 4), true) * 2 ** 32 + view.getUint32(at, true),
        bytes: (at, length) => bytes.subarray(within(at, length), at + length),
    };
}

// The bytes that the parser makes of a field's value, from its representation.
function valueBytes(read, lo, hi, sizeOf32) {
    const [isArray, inlined, compressed, type] = [hi & 0x80000000, hi & 0x40000000, hi & 0x20000000, (hi >> 16) & 0xff];
    const payload = lo + (hi & 0xffff) * 2 ** 32;
    if (inlined || payload === 0) return 0;
    if (!isArray) return type === DOUBLE_VECTOR ? 8 * read.u64(payload) : 0;
    const size = sizeOf32 ? read.u32(payload) : read.u64(payload);
    if (compressed) return type in COMPRESSED_TYPES ? integersBytes(size) + COMPRESSED_TYPES[type] * size : 0;
    return (ELEMENT_BYTES[type] ?? 0) * size;
}

// The bytes of each of the crate's fields' values (of bytesOf, of its
// value's representation), its field sets and each entry's start in them,
// as the parser reads them, stored or compressed.
function storedTables(read, sections, minor, patch, bytesOf) {
    const { start: fieldsAt, size: fieldsSize } = sections.get('FIELDS');
    const fieldBytes = Float64Array.from({ length: Math.floor(fieldsSize / 12) },
                                         (_, i) => bytesOf(read.u32(fieldsAt + 12 * i + 4), read.u32(fieldsAt + 12 * i + 8)));
    const { start: setsAt, size: setsSize } = sections.get('FIELDSETS');
    const fieldSets = Uint32Array.from({ length: Math.floor(setsSize / 4) }, (_, i) => read.u32(setsAt + 4 * i));
    const { start: entriesAt, size: entriesSize } = sections.get('SPECS');
    const entryBytes = minor === 0 && patch === 1 ? 16 : 12;
    const starts = Uint32Array.from({ length: Math.floor(entriesSize / entryBytes) },
                                    (_, i) => read.u32(entriesAt + entryBytes * i + 4));
    return { fieldBytes, fieldSets, starts };
}
function compressedTables(read, sections, bytesOf) {
    const fieldsAt = sections.get('FIELDS').start;
    const count = read.u64(fieldsAt);
    const repsAt = fieldsAt + 16 + read.u64(fieldsAt + 8);
    const reps = new DataView(lz4Output(read.bytes(repsAt + 8, read.u64(repsAt)), count * 8).buffer);
    const fieldBytes = Float64Array.from({ length: count },
                                         (_, i) => bytesOf(reps.getUint32(8 * i, true), reps.getUint32(8 * i + 4, true)));
    const setsAt = sections.get('FIELDSETS').start;
    const fieldSets = integers(read.bytes(setsAt + 16, read.u64(setsAt + 8)), read.u64(setsAt));
    const entriesAt = sections.get('SPECS').start;
    const startsAt = entriesAt + 16 + read.u64(entriesAt + 8);
    const starts = integers(read.bytes(startsAt + 8, read.u64(startsAt)), read.u64(entriesAt));
    return { fieldBytes, fieldSets, starts };
}

// The bytes of the values that the entries name: each reads the fields of
// its field set from its start, up to a terminator, so many at most.
function namedValueBytes({ fieldBytes, fieldSets, starts }) {
    const terminator = (index) => index === -1 || index === 0xffffffff;
    const sum = new Float64Array(fieldSets.length + 1);  // of the sets' values up to each place
    const next = new Int32Array(fieldSets.length + 1).fill(fieldSets.length);  // the terminator from each place
    for (let i = 0; i < fieldSets.length; i++) sum[i + 1] = sum[i] + (fieldBytes[fieldSets[i]] ?? 0);
    for (let i = fieldSets.length - 1; i >= 0; i--) next[i] = terminator(fieldSets[i]) ? i : next[i + 1];
    let named = 0;
    for (const start of starts) {
        // A start before the sets reads nothing until it comes to them.
        const from = Math.max(0, start);
        const to = Math.min(next[from] ?? from, start + MOST_FIELDS_OF_AN_ENTRY, fieldSets.length);
        if (to > from) named += sum[to] - sum[from];
    }
    return named;
}

// The bytes that the crate's tables and the values its entries name
// declare, in all, counted until the parser would stop on a number past
// the file's end, or until they pass most.
function declaredBytes(bytes, most) {
    const read = reader(bytes);
    const [major, minor, patch] = bytes.subarray(8, 11);
    // Before 0.4.0 the tables are stored as they are, and read as far as the file holds them.
    const compressed = !(major === 0 && minor < 4);
    let declared = 0;
    try {
        const toc = read.u64(TOC_OFFSET_AT);
        const sections = new Map();
        for (let i = 0, count = read.u64(toc), at = toc + 8; i < count; i++, at += SECTION_NAME_BYTES + 16) {
            const name = new TextDecoder().decode(read.bytes(at, SECTION_NAME_BYTES)).replace(/\0[^]*$/, '');
            sections.set(name, { start: read.u64(at + SECTION_NAME_BYTES), size: read.u64(at + SECTION_NAME_BYTES + 8) });
        }
        const count = (name) => read.u64(sections.get(name).start);
        if (sections.has('TOKENS')) {
            declared += count('TOKENS') * SLOT_BYTES + (compressed ? read.u64(sections.get('TOKENS').start + 8) : 0);
        }
        if (sections.has('PATHS')) {
            declared += count('PATHS') * SLOT_BYTES + (compressed ? 3 * integersBytes(count('PATHS')) : 0);
        }
        for (const [name, bytesOf] of COMPRESSED_TABLES) {
            if (compressed && sections.has(name)) declared += bytesOf(count(name));
        }
        if (declared > most || !['FIELDS', 'FIELDSETS', 'SPECS'].every((name) => sections.has(name))) return declared;
        const sizeOf32 = major === 0 && minor < 7;
        const bytesOf = (lo, hi) => {
            try {
                return valueBytes(read, lo, hi, sizeOf32);
            } catch (error) {
                if (error instanceof Ended) return 0;  // the parser ends at this one, if it comes to it
                throw error;
            }
        };
        declared += namedValueBytes(compressed ? compressedTables(read, sections, bytesOf)
                                               : storedTables(read, sections, minor, patch, bytesOf));
    } catch (error) {
        // Where the parser throws, it reads no further: past the file, or past a table's decoded bytes.
        if (!(error instanceof Ended || error instanceof RangeError)) throw error;
    }
    return declared;
}

// The bytes that the crate in bytes (a Uint8Array) declares, in all, up to
// past most; none for a file that is no crate.
export function crateDeclaredBytes(bytes, most) {
    return isCrate(bytes) ? declaredBytes(bytes, most) : 0;
}

export const crateRefusal = (declared, most) => pastTheLimit('its tables and values declare', declared, most);

// Why the crate in bytes may not be read, or null: its tables and values
// declare more than most bytes, in all.
export function crateCountsRefusal(bytes, most) {
    return crateRefusal(crateDeclaredBytes(bytes, most), most);
}
