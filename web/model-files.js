// Which of the files given together is the model, and which names a model
// may give for the files it needs. Shared by the page and the import worker;
// no DOM, no three.js.

// The viewer's own format, read by the module, and those the worker's loaders
// read (import-loaders.js has one loader for each).
export const MESH_EXTENSION = 'msh';
export const IMPORTED_EXTENSIONS = ['stl', 'obj', 'ply', 'gltf', 'glb', '3mf', 'fbx', 'dae', 'kmz', '3ds', 'wrl',
                                    'amf', 'vtk', 'vtp', 'lwo', 'md2', 'usdz', 'usda', 'usdc', 'usd'];
// Larger files are refused by their size before they are read.
export const MOST_FILE_BYTES = 256 * 1024 * 1024;

export function baseName(path) {
    return path.slice(path.lastIndexOf('/') + 1);
}

export function extensionOf(name) {
    const dot = name.lastIndexOf('.');
    return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

// Every kind the page opens: what it decides by, and what it says it opens.
export const OPENED_EXTENSIONS = [MESH_EXTENSION, ...IMPORTED_EXTENSIONS];
const OPENED_KINDS = `it opens ${OPENED_EXTENSIONS.map((extension) => `.${extension}`).join(', ')}`;

export function isModelName(name) {
    return OPENED_EXTENSIONS.includes(extensionOf(name));
}

// The one model among names, or a refusal line for them.
export function chooseModel(names) {
    const models = names.filter(isModelName);
    if (models.length === 1) return { model: models[0] };
    if (models.length > 1) {
        const count = models.length === 2 ? 'two' : String(models.length);
        return { refusal: `${count} models dropped at once: ${models.join(', ')}` };
    }
    if (names.length === 1) return { refusal: `${names[0]}: the page opens no model of this kind; ${OPENED_KINDS}` };
    return { refusal: `none of ${names.join(', ')} is a model that the page opens; ${OPENED_KINDS}` };
}

// A name that a model gives for a file beside it, as a path relative to the
// model's folder ("textures/wood.png"), or null when it is absolute or
// climbs out of that folder.
export function companionPath(requested) {
    let name;
    try {
        name = decodeURIComponent(requested);
    } catch {
        name = requested;
    }
    name = name.replace(/\\/g, '/');
    if (name.startsWith('/') || /^[a-zA-Z][a-zA-Z0-9+.-]*:/.test(name)) return null;
    const segments = name.split('/').filter((segment) => segment !== '' && segment !== '.');
    if (segments.length === 0 || segments.includes('..')) return null;
    return segments.join('/');
}

// The given file for a companion path: the one of that path, else the one of
// its base name (a picker gives files without their folders).
export function findCompanion(path, filesByName) {
    if (filesByName.has(path)) return filesByName.get(path);
    return filesByName.get(baseName(path));
}

// The address of ?model=NAME, in the page's folder or below it, or a
// refusal line.
export function modelAddress(name, pageHref) {
    let url;
    try {
        url = new URL(name, pageHref);
    } catch {
        return { refusal: `${name}: that is no address` };
    }
    if (url.origin !== new URL(pageHref).origin) return { refusal: `${name}: the page opens models of its own site only` };
    if (!isBeside(url.href, pageHref)) {
        return { refusal: `${name}: the page opens models of its own folder or below it only` };
    }
    return { url };
}

// A URL's path as a server may take it: its escaped dots and slashes
// decoded (even beside a % that starts no escape), a backslash as a slash,
// so that an escaped "../" climbs there.
function servedPath(url) {
    return url.pathname.replace(/%(2e|2f|5c)/gi, (escape) => String.fromCharCode(parseInt(escape.slice(1), 16)))
        .replace(/\\/g, '/');
}

// Whether href lies in the folder of modelHref or below it.
export function isBeside(href, modelHref) {
    const folder = new URL('./', modelHref);
    const url = new URL(href, modelHref);
    const path = servedPath(url);
    return url.origin === folder.origin && path.startsWith(servedPath(folder)) && !path.split('/').includes('..');
}
