// What a file makes a loader take, held against the page's limit for a
// file, in the page's words: the refusal line, or null within it.
const MIB = 1024 * 1024;

// What a loader's joining of a file's pieces (VTK's blocks, AMF's vertex
// lists), each by copying all joined before, may copy in all, in times the
// limit: about 4 s of the worker's, and enough for a VTP of half a million
// triangles in VTK's usual blocks of 32 KiB.
export const JOINING_COPIES = 32;

export function pastTheLimit(what, bytes, most) {
    if (bytes <= most) return null;
    return `${what} ${Math.ceil(bytes / MIB)} MiB, more than the ${most / MIB} MiB that the page opens`;
}
