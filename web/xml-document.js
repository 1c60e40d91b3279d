// An XML reader for the import worker, which has no DOMParser: the part of
// the DOM that three.js's XML loaders (Collada, 3MF, AMF, VTK, KMZ) walk.
// Malformed text throws an Error saying where, in place of a parsererror
// document.

const ELEMENT = 1;
const TEXT = 3;
const DOCUMENT = 9;

const ENTITIES = { lt: '<', gt: '>', amp: '&', quot: '"', apos: "'" };

function decodeEntities(text) {
    if (!text.includes('&')) return text;
    return text.replace(/&(#x[0-9a-fA-F]+|#[0-9]+|[a-zA-Z]+);/g, (whole, name) => {
        if (name[0] !== '#') return ENTITIES[name] ?? whole;
        const code = name[1] === 'x' ? parseInt(name.slice(2), 16) : parseInt(name.slice(1), 10);
        return code <= 0x10ffff ? String.fromCodePoint(code) : whole;
    });
}

function listOf(nodes) {
    nodes.item = (i) => nodes[i] ?? null;
    return nodes;
}

function* descendantElements(root) {
    const stack = [...root.childNodes].reverse();
    while (stack.length) {
        const node = stack.pop();
        if (node.nodeType !== ELEMENT) continue;
        yield node;
        for (let i = node.childNodes.length - 1; i >= 0; --i) stack.push(node.childNodes[i]);
    }
}

// Selectors of type names joined by the descendant combinator ("mesh
// vertices vertex"), matched on local names as CSS does without namespaces.
function selectorMatches(element, names) {
    if (element.localName !== names[names.length - 1]) return false;
    let ancestor = element.parentNode;
    for (let i = names.length - 2; i >= 0; --i) {
        while (ancestor && ancestor.localName !== names[i]) ancestor = ancestor.parentNode;
        if (!ancestor) return false;
        ancestor = ancestor.parentNode;
    }
    return true;
}

class XmlNode {
    constructor(nodeType, nodeName) {
        this.nodeType = nodeType;
        this.nodeName = nodeName;
        this.parentNode = null;
        this.childNodes = listOf([]);
    }

    hasChildNodes() { return this.childNodes.length > 0; }

    get textContent() {
        if (this.nodeType === TEXT) return this.data;
        let text = '';
        const stack = [...this.childNodes].reverse();
        while (stack.length) {
            const node = stack.pop();
            if (node.nodeType === TEXT) text += node.data;
            else for (let i = node.childNodes.length - 1; i >= 0; --i) stack.push(node.childNodes[i]);
        }
        return text;
    }

    get children() { return listOf(this.childNodes.filter((node) => node.nodeType === ELEMENT)); }
    get firstElementChild() { return this.childNodes.find((node) => node.nodeType === ELEMENT) ?? null; }

    getElementsByTagName(name) {
        return listOf([...descendantElements(this)].filter((e) => name === '*' || e.nodeName === name));
    }

    getElementsByTagNameNS(namespace, localName) {
        return listOf([...descendantElements(this)].filter((e) =>
            (localName === '*' || e.localName === localName) && (namespace === '*' || e.namespaceURI === namespace)));
    }

    querySelectorAll(selector) {
        const names = selector.trim().split(/\s+/);
        return listOf([...descendantElements(this)].filter((e) => selectorMatches(e, names)));
    }

    querySelector(selector) {
        const names = selector.trim().split(/\s+/);
        for (const element of descendantElements(this)) if (selectorMatches(element, names)) return element;
        return null;
    }
}

class XmlText extends XmlNode {
    constructor(data) {
        super(TEXT, '#text');
        this.data = data;
    }

    get nodeValue() { return this.data; }
}

function splitName(qualifiedName) {
    const colon = qualifiedName.indexOf(':');
    return colon < 0 ? [null, qualifiedName] : [qualifiedName.slice(0, colon), qualifiedName.slice(colon + 1)];
}

class XmlElement extends XmlNode {
    constructor(qualifiedName) {
        super(ELEMENT, qualifiedName);
        [this.prefix, this.localName] = splitName(qualifiedName);
        this.attributes = listOf([]);
    }

    get tagName() { return this.nodeName; }

    get nextElementSibling() {
        const siblings = this.parentNode.childNodes;
        for (let i = this.siblingIndex + 1; i < siblings.length; ++i) {
            if (siblings[i].nodeType === ELEMENT) return siblings[i];
        }
        return null;
    }

    setAttribute(name, value) {
        const [prefix, localName] = splitName(name);
        const attribute = { name, nodeName: name, prefix, localName, value, specified: true };
        Object.defineProperty(attribute, 'nodeValue', { get: () => attribute.value });
        Object.defineProperty(attribute, 'textContent', { get: () => attribute.value });
        this.attributes.push(attribute);
        // NamedNodeMap's access by name, as AMFLoader reads it (attributes.unit).
        if (!(name in this.attributes)) this.attributes[name] = attribute;
    }

    getAttribute(name) { return this.attributes.find((a) => a.name === name)?.value ?? null; }
    hasAttribute(name) { return this.attributes.some((a) => a.name === name); }

    // The namespace that prefix (null: none) stands for here.
    namespaceOfPrefix(prefix) {
        const declaration = prefix === null ? 'xmlns' : `xmlns:${prefix}`;
        for (let element = this; element && element.nodeType === ELEMENT; element = element.parentNode) {
            const declared = element.getAttribute(declaration);
            if (declared !== null) return declared;
        }
        return null;
    }

    get namespaceURI() { return this.namespaceOfPrefix(this.prefix); }

    getAttributeNS(namespace, localName) {
        const attribute = this.attributes.find((a) =>
            a.localName === localName && (a.prefix === null ? namespace === null || namespace === ''
                                                            : this.namespaceOfPrefix(a.prefix) === namespace));
        return attribute?.value ?? null;
    }
}

class XmlDocument extends XmlNode {
    constructor() { super(DOCUMENT, '#document'); }

    get documentElement() { return this.firstElementChild; }
}

function append(parent, node) {
    node.parentNode = parent;
    node.siblingIndex = parent.childNodes.length;
    parent.childNodes.push(node);
}

const TAG = /<([^\s/>!?]+)((?:\s+[^\s=/>]+\s*=\s*(?:"[^"]*"|'[^']*'))*)\s*(\/?)>/y;
const ATTRIBUTE = /\s+([^\s=/>]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g;
const END_TAG = /<\/([^\s>]+)\s*>/y;

function parseXml(text) {
    const document = new XmlDocument();
    const open = [document];
    const fail = (what, at) => { throw new Error(`the XML ${what} at character ${at}`); };
    let at = 0;
    const skipPast = (end, what) => {
        const found = text.indexOf(end, at);
        if (found < 0) fail(`ends inside ${what}`, at);
        const inside = text.slice(at, found);
        at = found + end.length;
        return inside;
    };
    while (at < text.length) {
        const parent = open[open.length - 1];
        const lt = text.indexOf('<', at);
        if (lt !== at) {
            const end = lt < 0 ? text.length : lt;
            const data = text.slice(at, end);
            if (parent === document) {
                if (data.trim()) fail('has text outside its root element', at);
            } else {
                append(parent, new XmlText(decodeEntities(data)));
            }
            at = end;
            continue;
        }
        if (text.startsWith('<?', at)) {
            skipPast('?>', 'a processing instruction');
        } else if (text.startsWith('<!--', at)) {
            skipPast('-->', 'a comment');
        } else if (text.startsWith('<![CDATA[', at)) {
            at += 9;
            if (parent === document) fail('has character data outside its root element', at);
            append(parent, new XmlText(skipPast(']]>', 'character data')));
        } else if (text.startsWith('<!', at)) {
            // A document type, with its internal subset in brackets if any.
            const bracket = text.indexOf('[', at);
            const close = text.indexOf('>', at);
            if (bracket >= 0 && bracket < close) { at = bracket; skipPast(']', 'a document type'); }
            skipPast('>', 'a document type');
        } else if (text.startsWith('</', at)) {
            END_TAG.lastIndex = at;
            const end = END_TAG.exec(text);
            if (!end) fail('has a broken end tag', at);
            if (parent === document || end[1] !== parent.nodeName) fail(`closes <${end[1]}> where it is not open`, at);
            open.pop();
            at = END_TAG.lastIndex;
        } else {
            TAG.lastIndex = at;
            const tag = TAG.exec(text);
            if (!tag) fail('has a broken tag', at);
            if (parent === document && document.documentElement) fail('has a second root element', at);
            const element = new XmlElement(tag[1]);
            for (const attribute of tag[2].matchAll(ATTRIBUTE)) {
                element.setAttribute(attribute[1], decodeEntities(attribute[2] ?? attribute[3]));
            }
            append(parent, element);
            if (!tag[3]) open.push(element);
            at = TAG.lastIndex;
        }
    }
    if (open.length > 1) fail(`ends inside <${open[open.length - 1].nodeName}>`, at);
    if (!document.documentElement) fail('has no root element', at);
    return document;
}

export class XmlDomParser {
    parseFromString(text) { return parseXml(String(text)); }
}
