// What three.js's loaders expect of a page and a worker lacks, set up before
// any loader runs.
import { ImageBitmapLoader, ImageLoader } from 'three';

// A worker has no DOMParser: three.js's XML loaders (3MF, AMF, Collada, VTK,
// KMZ) parse with linkedom's, which reads text with no root element as an
// empty document where a browser gives an error.
import { Attr, DOMParser } from 'linkedom';

class XmlParser extends DOMParser {
    parseFromString(text, type) {
        const document = super.parseFromString(text, type);
        if (!document.documentElement) throw new Error('it holds no XML element');
        return document;
    }
}
globalThis.DOMParser ??= XmlParser;

// linkedom keeps an attribute's text in its value alone; VTK's and AMF's
// readers take it from nodeValue and textContent, as in a browser.
const attributeValue = { get() { return this.value; } };
Object.defineProperties(Attr.prototype, { nodeValue: attributeValue, textContent: attributeValue });

// The viewer draws no texture, and a worker has no document to decode images
// into: every image a model names is taken as one blank pixel, unread.
const BLANK_IMAGE = { width: 1, height: 1, close() {} };
function loadNoImage(url, onLoad) {
    setTimeout(() => onLoad?.(BLANK_IMAGE), 0);
    return BLANK_IMAGE;
}
ImageLoader.prototype.load = loadNoImage;
ImageBitmapLoader.prototype.load = loadNoImage;

// FBXLoader sizes a camera without an aspect by the window.
globalThis.window ??= { innerWidth: 1, innerHeight: 1 };
