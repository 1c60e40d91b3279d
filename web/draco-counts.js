// The points and faces that a Draco stream's header says it has, held
// against the page's limits before the Draco decoder, which sizes its own
// tables by them, reads it. The header is read as the decoder reads it:
// its version, the kind of geometry and its encoding, the metadata that
// may come first, then the first numbers of its connectivity.
const MAGIC = 'DRACO';
const MESH = 1;
const EDGEBREAKER = 1;
const METADATA_FLAG = 0x8000;

class Ended extends Error {}

function reader(bytes) {
    let at = 0;
    const u8 = () => {
        if (at >= bytes.length) throw new Ended();
        return bytes[at++];
    };
    const u32 = () => u8() + u8() * 2 ** 8 + u8() * 2 ** 16 + u8() * 2 ** 24;
    const varint = () => {
        let value = 0;
        for (let shift = 0; ; shift += 7) {
            const byte = u8();
            value += (byte & 0x7f) * 2 ** shift;
            if (byte < 0x80) return value;
        }
    };
    const skip = (length) => {
        at += length;
        if (at > bytes.length) throw new Ended();
    };
    return { u8, u32, varint, skip };
}

// Reads past metadata and its sub-metadata, as many as they say, without recursion.
function skipMetadata(read) {
    let pending = 1;
    while (pending-- > 0) {
        for (let entries = read.varint(); entries > 0; entries--) {
            read.skip(read.u8());  // the key
            read.skip(read.u8());  // the value
        }
        for (let children = read.varint(); children > 0; children--) {
            read.skip(read.u8());
            pending++;
        }
    }
}

// The stream's { points, faces } as its header says, or null for a stream
// that the decoder refuses by its header.
export function dracoCounts(bytes) {
    if (new TextDecoder().decode(bytes.subarray(0, MAGIC.length)) !== MAGIC) return null;
    const read = reader(bytes.subarray(MAGIC.length));
    try {
        const [major, minor, geometry, method] = [read.u8(), read.u8(), read.u8(), read.u8()];
        const version = major * 256 + minor;
        if (major < 2) return null;  // the decoder's older streams are left to it
        const flags = read.u8() + read.u8() * 256;
        if (flags & METADATA_FLAG) {
            for (let attributes = read.varint(); attributes > 0; attributes--) {
                read.varint();  // the attribute's id
                skipMetadata(read);
            }
            skipMetadata(read);
        }
        if (geometry !== MESH) return { points: read.u32(), faces: 0 };  // a point cloud: its points' count
        if (method !== EDGEBREAKER) {
            const count = version < 0x202 ? read.u32 : read.varint;
            const faces = count();
            return { points: count(), faces };
        }
        read.u8();  // the traversal's kind
        if (version < 0x202) read.u32();  // its new vertices
        const points = read.varint();
        return { points, faces: read.varint() };
    } catch (error) {
        if (error instanceof Ended) return null;
        throw error;
    }
}

// Why the Draco stream in bytes (a Uint8Array) may not be decoded for a
// page that shows mostTriangles, or null.
export function dracoCountsRefusal(bytes, mostTriangles) {
    const counts = dracoCounts(bytes);
    if (counts?.faces > mostTriangles) {
        return `its Draco mesh says ${counts.faces} triangles, more than the ${mostTriangles} that the page shows`;
    }
    if (counts?.points > 3 * mostTriangles) {
        return `its Draco mesh says ${counts.points} vertices, more than the ${3 * mostTriangles} that the page takes`;
    }
    return null;
}
