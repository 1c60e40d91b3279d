// Why the worker could not read a model, in the page's words: a loader's
// own reason as it gives it, and the JS engine's errors, which a loader
// meets in a damaged or hostile file, by their cause.
const ENGINE_REASONS = [
    [RangeError, /call stack/i, 'it is nested too deeply'],
    [RangeError, /allocation failed|invalid (array buffer |array |string )length|maximum heap object size/i,
     'it holds more than the page can take in memory'],
    [RangeError, /bounds|offset|typed array length/i, 'it is damaged or cut short: it declares data that it does not hold'],
    [RangeError, /./, 'it is damaged: a number in it is out of range'],
    [TypeError, /./, 'it is damaged: a part that it refers to is missing or malformed'],
];

// DRACOLoader rejects with its decoder's message, whose error is its text.
export function reasonOf(error) {
    const message = String(error?.message ?? error?.error ?? error);
    const engine = ENGINE_REASONS.find(([kind, pattern]) => error instanceof kind && pattern.test(message));
    return `cannot read it: ${engine ? engine[2] : message.replace(/^THREE\.\w+:\s*/, '')}`;
}
