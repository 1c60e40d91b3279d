// Arrays into a wasm module's heap, for the functions it exports.

// Copies array into module's heap (heapName: the view of array's type,
// e.g. 'HEAPF32'); the caller frees the address with module._free.
export function heapCopy(module, array, heapName) {
    const address = module._malloc(array.byteLength);
    if (!address) throw new Error('the page has no memory left for it');
    // Read the view after malloc, which may have grown the heap.
    module[heapName].set(array, address / array.BYTES_PER_ELEMENT);
    return address;
}
