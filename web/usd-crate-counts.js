// What a USD crate (binary USD) makes three.js's USDCParser allocate from
// the counts and sizes of its tables, held against a limit before it reads
// them: it makes each LZ4 output as large as the file declares, each table
// of compressed integers (fields, field sets, paths, specs) as long as its
// count says, and a record or a slot for every item counted, whatever few
// compressed bytes stand behind them. The tables are found as the parser
// finds them: the header, the table of contents, each section's first
// numbers.
import { pastTheLimit } from './file-limit.js';

const MAGIC = 'PXR-USDC';
const TOC_OFFSET_AT = 16;
const SECTION_NAME_BYTES = 16;
// At least what V8 takes for an item of a JS array, and for a field's or a
// spec's record (an object, and the field's value representation).
const SLOT_BYTES = 8;
const RECORD_BYTES = 64;

class Ended extends Error {}

// The parser's integer tables: the LZ4 output that it decodes from, then the table.
const integersBytes = (count) => count * 4 + Math.floor((count * 2 + 7) / 8) + 4 + count * 4;

export function isCrate(bytes) {
    return bytes.length >= MAGIC.length && new TextDecoder().decode(bytes.subarray(0, MAGIC.length)) === MAGIC;
}

// The bytes that the crate's tables declare, in all, counted until the
// parser would stop on a number past the file's end.
function declaredBytes(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const u64 = (at) => {
        if (!(at >= 0 && at + 8 <= bytes.length)) throw new Ended();
        return view.getUint32(at + 4, true) * 2 ** 32 + view.getUint32(at, true);
    };
    // Before 0.4.0 the tables are stored as they are, and read as far as the file holds them.
    const compressed = !(bytes[8] === 0 && bytes[9] < 4);
    let declared = 0;
    try {
        const toc = u64(TOC_OFFSET_AT);
        const sections = new Map();
        for (let i = 0, count = u64(toc), at = toc + 8; i < count; i++, at += SECTION_NAME_BYTES + 16) {
            const name = new TextDecoder().decode(bytes.subarray(at, at + SECTION_NAME_BYTES)).replace(/\0[^]*$/, '');
            sections.set(name, u64(at + SECTION_NAME_BYTES));
            u64(at + SECTION_NAME_BYTES + 8);
        }
        const counted = [
            // Its count of tokens, and the LZ4 output of their text.
            ['TOKENS', (count, at) => count * SLOT_BYTES + (compressed ? u64(at + 8) : 0)],
            // Their token indices, the LZ4 output of their value representations, their records.
            ['FIELDS', (count) => (compressed ? integersBytes(count) + count * (8 + RECORD_BYTES) : 0)],
            ['FIELDSETS', (count) => (compressed ? integersBytes(count) + count * SLOT_BYTES : 0)],
            ['PATHS', (count) => count * SLOT_BYTES + (compressed ? 3 * integersBytes(count) : 0)],
            ['SPECS', (count) => (compressed ? 3 * integersBytes(count) + count * RECORD_BYTES : 0)],
        ];
        for (const [name, bytesOf] of counted) {
            if (!sections.has(name)) continue;
            const at = sections.get(name);
            declared += bytesOf(u64(at), at);
        }
    } catch (error) {
        if (!(error instanceof Ended)) throw error;
    }
    return declared;
}

// Why the crate in bytes (a Uint8Array) may not be read, or null: its
// tables declare more than most bytes, in all.
export function crateCountsRefusal(bytes, most) {
    return isCrate(bytes) ? pastTheLimit('its tables declare', declaredBytes(bytes), most) : null;
}
