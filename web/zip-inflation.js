// What a zip archive inflates to, held against a limit before a loader
// unzips it: three.js's loaders unzip with fflate's unzipSync, which makes
// each entry's bytes, all at once, as large as its entry declares. The
// archive is read as fflate reads it (the end record, its zip64 form, the
// central directory and each entry's local header).
import { Inflate } from 'three/examples/jsm/libs/fflate.module.js';

const END_SIGNATURE = 0x06054b50;
const ZIP64_LOCATOR_SIGNATURE = 0x07064b50;
const ZIP64_END_SIGNATURE = 0x06064b50;
const END_BYTES = 22;
const LONGEST_COMMENT = 65535;
const CENTRAL_HEADER_BYTES = 46;
const LOCAL_HEADER_BYTES = 30;
const ZIP64_EXTRA = 1;
const DEFLATED = 8;
const ZIP64_MARK = 0xffffffff;
// A deflated chunk this large inflates to at most about 256 KiB at once, so
// that the output dropped comes in pieces that the collector keeps up with.
const CHUNK_BYTES = 256;
const MIB = 1024 * 1024;

class Damaged extends Error {}

function reader(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const within = (at, length) => {
        if (!(at >= 0 && at + length <= bytes.length)) throw new Damaged();
        return at;
    };
    return {
        u16: (at) => view.getUint16(within(at, 2), true),
        u32: (at) => view.getUint32(within(at, 4), true),
        u64: (at) => Number(view.getBigUint64(within(at, 8), true)),
    };
}

// The end record's offset, searched back over the longest comment, or -1.
function endRecord(bytes, read) {
    for (let at = bytes.length - END_BYTES; at >= 0 && bytes.length - at <= END_BYTES + LONGEST_COMMENT; at--) {
        if (read.u32(at) === END_SIGNATURE) return at;
    }
    return -1;
}

// The central directory's entry count and offset.
function directoryOf(read, end) {
    let count = read.u16(end + 8);
    let offset = read.u32(end + 16);
    if (end >= 20 && read.u32(end - 20) === ZIP64_LOCATOR_SIGNATURE) {
        const zip64End = read.u64(end - 12);
        if (read.u32(zip64End) === ZIP64_END_SIGNATURE) {
            count = read.u32(zip64End + 32);
            offset = read.u64(zip64End + 48);
        }
    }
    return { count, offset };
}

// Each entry's method, its stored bytes (from, to) and the size it declares.
function entriesOf(bytes) {
    const read = reader(bytes);
    const end = endRecord(bytes, read);
    if (end < 0) throw new Damaged();
    let { count, offset: at } = directoryOf(read, end);
    const entries = [];
    for (; count > 0; count--) {
        const nameBytes = read.u16(at + 28);
        const extraBytes = read.u16(at + 30);
        let stored = read.u32(at + 20);
        let declared = read.u32(at + 24);
        let local = read.u32(at + 42);
        // Sizes and offsets too large for 32 bits are in the zip64 extra field, in this order.
        const extraEnd = at + CENTRAL_HEADER_BYTES + nameBytes + extraBytes;
        const inZip64 = [declared, stored, local].includes(ZIP64_MARK);
        const extraStart = at + CENTRAL_HEADER_BYTES + nameBytes;
        for (let field = extraStart; inZip64 && field + 4 < extraEnd; field += 4 + read.u16(field + 2)) {
            if (read.u16(field) !== ZIP64_EXTRA) continue;
            let value = field + 4;
            const next = () => { const v = read.u64(value); value += 8; return v; };
            if (declared === ZIP64_MARK) declared = next();
            if (stored === ZIP64_MARK) stored = next();
            if (local === ZIP64_MARK) local = next();
            break;
        }
        const from = local + LOCAL_HEADER_BYTES + read.u16(local + 26) + read.u16(local + 28);
        if (from + stored > bytes.length) throw new Damaged();
        entries.push({ method: read.u16(at + 10), from, to: from + stored, declared });
        at = extraEnd + read.u16(at + 32);
    }
    return entries;
}

// The bytes that deflated data inflates to (raw, or in a zlib stream with
// fflate's Unzlib), counted up to past most, the output dropped as it comes.
export function inflatedBytes(data, most, Stream = Inflate) {
    let inflated = 0;
    const inflate = new Stream((chunk) => { inflated += chunk.length; });
    for (let at = 0; at < data.length && inflated <= most; at += CHUNK_BYTES) {
        inflate.push(data.subarray(at, at + CHUNK_BYTES), at + CHUNK_BYTES >= data.length);
    }
    return inflated;
}

// Why the zip archive in bytes (a Uint8Array) may not be unzipped, or null:
// what its entries declare, and then what they really inflate to, in all,
// is held against most.
export function zipInflationRefusal(bytes, most) {
    let entries;
    try {
        entries = entriesOf(bytes);
    } catch (error) {
        if (error instanceof Damaged) return 'cannot read it: its zip archive is damaged';
        throw error;
    }
    const declared = entries.reduce((sum, entry) => sum + entry.declared, 0);
    const limit = `the ${most / MIB} MiB that the page opens`;
    if (declared > most) return `its zip entries declare ${Math.ceil(declared / MIB)} MiB, more than ${limit}`;
    let inflated = 0;
    for (const { method, from, to } of entries) {
        const data = bytes.subarray(from, to);
        try {
            inflated += method === DEFLATED ? inflatedBytes(data, most - inflated) : data.length;
        } catch {
            return 'cannot read it: its zip archive is damaged';
        }
        if (inflated > most) return `its zip entries inflate to more than ${limit}, more than they declare`;
    }
    return null;
}
