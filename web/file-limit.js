// What a file makes a loader take, held against the page's limit for a
// file, in the page's words: the refusal line, or null within it.
const MIB = 1024 * 1024;

export function pastTheLimit(what, bytes, most) {
    if (bytes <= most) return null;
    return `${what} ${Math.ceil(bytes / MIB)} MiB, more than the ${most / MIB} MiB that the page opens`;
}
