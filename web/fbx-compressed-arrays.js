// What a binary FBX's compressed arrays declare, held against a limit before
// three.js's FBXLoader reads it: the loader makes each such array as large
// as its element count says, whatever its few compressed bytes hold, and
// then copies every element out of it into a plain array, a boolean as much
// as a double: each element is counted by both. The records are walked in
// the order that the loader reads them, with no recursion.
const MAGIC = 'Kaydara FBX Binary  \0';
const WIDE_VERSION = 7500;  // from here on, a record's first three fields are 64-bit
const SCALAR_BYTES = { C: 1, Y: 2, I: 4, F: 4, D: 8, L: 8 };
const ELEMENT_BYTES = { b: 1, c: 1, i: 4, f: 4, d: 8, l: 8 };
const SLOT_BYTES = 8;  // of a plain array's element, as V8 holds a double (or any value, in node)
const FOOTER_BYTES = 160 + 16;
const MIB = 1024 * 1024;

class Ended extends Error {}

// Where the loader stops reading records: before the footer.
function endsContent(at, size) {
    return size % 16 === 0 ? ((at + FOOTER_BYTES) & ~0xf) >= size : at + FOOTER_BYTES >= size;
}

// The bytes that the loader makes of the compressed arrays of the FBX in
// bytes (a Uint8Array), in all, counted until it would stop reading.
function declaredBytes(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const within = (at, length) => {
        if (at + length > bytes.length) throw new Ended();
        return at;
    };
    const u8 = (at) => view.getUint8(within(at, 1));
    const u32 = (at) => view.getUint32(within(at, 4), true);
    const u64 = (at) => Number(view.getBigUint64(within(at, 8), true));
    let declared = 0;
    let at = 27;
    const open = [];  // where each record being read ends
    try {
        const wide = u32(23) >= WIDE_VERSION;
        for (;;) {
            while (open.length && open.at(-1) <= at) open.pop();
            if (open.length === 0 && endsContent(at, bytes.length)) break;
            const end = wide ? u64(at) : u32(at);
            const properties = wide ? u64(at + 8) : u32(at + 4);
            at += wide ? 24 : 12;
            at += 1 + u8(at);  // the name
            if (end === 0) continue;  // a null record
            for (let i = 0; i < properties; i++) {
                const type = String.fromCharCode(u8(at++));
                if (type in SCALAR_BYTES) {
                    at += SCALAR_BYTES[type];
                } else if (type === 'S' || type === 'R') {
                    at += 4 + u32(at);
                } else if (type in ELEMENT_BYTES) {
                    const [elements, encoding, compressed] = [u32(at), u32(at + 4), u32(at + 8)];
                    at += 12;
                    if (encoding === 0) {
                        at += elements * ELEMENT_BYTES[type];
                    } else {
                        declared += elements * (ELEMENT_BYTES[type] + SLOT_BYTES);
                        at += compressed;
                    }
                } else {
                    return declared;  // the loader refuses a property of no type it knows
                }
            }
            open.push(end);
        }
    } catch (error) {
        if (!(error instanceof Ended)) throw error;  // the loader stops where the file ends
    }
    return declared;
}

// Why the FBX in bytes may not be read, or null: its compressed arrays
// declare arrays of more than most, in all. A text FBX holds none.
export function fbxArraysRefusal(bytes, most) {
    if (bytes.length < MAGIC.length || new TextDecoder().decode(bytes.subarray(0, MAGIC.length)) !== MAGIC) return null;
    const declared = declaredBytes(bytes);
    if (declared <= most) return null;
    return `its compressed arrays declare arrays of ${Math.ceil(declared / MIB)} MiB, more than the ` +
           `${most / MIB} MiB that the page opens`;
}
