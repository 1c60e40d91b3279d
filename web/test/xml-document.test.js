import assert from 'node:assert/strict';
import { test } from 'node:test';

import { XmlDomParser } from '../xml-document.js';

const parse = (text) => new XmlDomParser().parseFromString(text, 'application/xml');

const MODEL = `<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE model [ <!ENTITY unused "x"> ]>
<!-- made by hand -->
<model unit="millimeter" xmlns="urn:core" xmlns:b="urn:beams">
  <resources>
    <object id="1" name="Tom &amp; Jerry&#33;&#x3F;">
      <mesh><vertices><vertex x="0" y="1"/><vertex x='2' y="3"/></vertices></mesh>
      <b:beamlattice b:radius="0.5" radius="9"><b:beam v1="0"/></b:beamlattice>
    </object>
  </resources>
  <vertex x="outside"/>
  <note><![CDATA[a <raw> & text]]> and more</note>
</model>`;

test('elements, attributes and text as the loaders walk them', () => {
    const document = parse(MODEL);
    const model = document.documentElement;
    assert.equal(model.nodeName, 'model');
    assert.equal(model.attributes.unit.value, 'millimeter');
    assert.equal(model.attributes.item(0).nodeName, 'unit');
    assert.equal(model.attributes.length, 3);
    const object = document.querySelector('object');
    assert.equal(object.getAttribute('name'), 'Tom & Jerry!?');
    assert.equal(object.getAttribute('missing'), null);
    assert.ok(object.hasAttribute('id'));
    assert.equal(document.querySelector('note').textContent, 'a <raw> & text and more');
    // Whitespace between elements stays text, as in a browser's DOM.
    assert.equal(object.childNodes[0].nodeType, 3);
    assert.equal(object.firstElementChild.nodeName, 'mesh');
    assert.equal(object.firstElementChild.nextElementSibling.nodeName, 'b:beamlattice');
    assert.equal(object.children.length, 2);
});

test('selectors of descendants, names and namespaces', () => {
    const document = parse(MODEL);
    assert.deepEqual([...document.querySelectorAll('vertices vertex')].map((v) => v.getAttribute('x')), ['0', '2']);
    assert.deepEqual([...document.querySelectorAll('vertex')].map((v) => v.getAttribute('x')), ['0', '2', 'outside']);
    assert.equal(document.querySelectorAll('mesh vertex').length, 2);
    assert.equal(document.querySelectorAll('note vertex').length, 0);
    assert.equal(document.querySelector('resources object mesh').nodeName, 'mesh');
    assert.equal(document.querySelector('triangle'), null);
    assert.equal(document.getElementsByTagName('vertex').length, 3);
    assert.equal(document.getElementsByTagName('b:beam').length, 1);
    const lattice = document.getElementsByTagNameNS('urn:beams', 'beamlattice')[0];
    assert.equal(lattice.getAttributeNS('urn:beams', 'radius'), '0.5');
    assert.equal(lattice.getAttributeNS(null, 'radius'), '9');
    assert.equal(document.getElementsByTagNameNS('urn:core', 'beamlattice').length, 0);
    assert.equal(document.getElementsByTagNameNS('urn:core', 'vertex').length, 3);
});

test('malformed XML is refused with where it went wrong', () => {
    const cases = [
        ['<a><b></a>', /closes <a> where it is not open/],
        ['<a>', /ends inside <a>/],
        ['<a></a><b/>', /second root element/],
        ['text <a/>', /text outside its root element/],
        ['<a x="1></a>', /broken tag/],
        ['<a><!-- open', /ends inside a comment/],
        ['', /no root element/],
        ['</a>', /closes <a>/],
    ];
    for (const [text, reason] of cases) assert.throws(() => parse(text), reason, text);
});

test('deep nesting is read without the stack of the parser growing', () => {
    const depth = 100000;
    const document = parse('<a>'.repeat(depth) + 'x' + '</a>'.repeat(depth));
    assert.equal(document.documentElement.textContent, 'x');
});
