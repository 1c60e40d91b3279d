// What three.js's loaders expect of a page and a worker lacks, set up before
// any loader runs.
import { ImageBitmapLoader, ImageLoader } from 'three';

import { XmlDomParser } from './xml-document.js';

globalThis.DOMParser ??= XmlDomParser;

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
