"""Models written by the tests in the formats the page opens: one model of
two parts (a stretched sphere, smooth once normals are made, and a box beside
it, so that every turn and mirror shows) as binary STL, ASCII PLY, OBJ, and
glTF whose parts are two meshes under nodes of their own with the box's
buffer in a separate .bin file; and hostile ones: zip bombs, an FBX whose
compressed array declares far more than it holds, a VTP whose compressed
array inflates far past what it holds and one cut into thousands of blocks,
an AMF whose vertices come in thousands of lists, a glTF nested too
deeply, a PLY cut short, and VTK, USD, meshopt, Draco, Collada and MD2
files whose counts declare far more than they hold."""
import base64
import json
import os
import math
import struct
import zlib


class Part:
    """Positions (x, y, z) and triangles (three indices, counter-clockwise
    seen from outside), placed in the model by a translation."""

    def __init__(self, positions, triangles, offset=(0.0, 0.0, 0.0)):
        self.positions = positions
        self.triangles = triangles
        self.offset = offset

    def placed(self):
        return [tuple(p[i] + self.offset[i] for i in range(3)) for p in self.positions]


def sphere(radii, slices):
    """Slices around the Z axis and slices / 2 rings from pole to pole."""
    rings = slices // 2
    positions = [(0.0, 0.0, radii[2])]
    for ring in range(1, rings):
        polar = math.pi * ring / rings
        for s in range(slices):
            azimuth = 2 * math.pi * s / slices
            positions.append((radii[0] * math.sin(polar) * math.cos(azimuth),
                              radii[1] * math.sin(polar) * math.sin(azimuth), radii[2] * math.cos(polar)))
    positions.append((0.0, 0.0, -radii[2]))
    bottom = len(positions) - 1

    def at(ring, s):  # ring 1 .. rings - 1
        return 1 + (ring - 1) * slices + s % slices

    triangles = [(0, at(1, s), at(1, s + 1)) for s in range(slices)]
    for ring in range(1, rings - 1):
        for s in range(slices):
            triangles.append((at(ring, s), at(ring + 1, s), at(ring + 1, s + 1)))
            triangles.append((at(ring, s), at(ring + 1, s + 1), at(ring, s + 1)))
    triangles += [(at(rings - 1, s), bottom, at(rings - 1, s + 1)) for s in range(slices)]
    return positions, triangles


def box(low, high):
    corners = [(x, y, z) for x in (low[0], high[0]) for y in (low[1], high[1]) for z in (low[2], high[2])]
    # Corner i has x from bit 2, y from bit 1, z from bit 0.
    quads = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    triangles = []
    for a, b, c, d in quads:
        triangles += [(a, b, c), (a, c, d)]
    return corners, triangles


def wavy_fan(triangles):
    """Triangles about one vertex, up to a rim that waves up and down eight
    times around: their normals lean 14 to 63 degrees from their mean, so no
    one normal serves the corners at the middle, and every triangle meets
    every other there."""
    rim = [(math.cos(2 * math.pi * i / triangles), math.sin(2 * math.pi * i / triangles),
            0.25 * math.sin(16 * math.pi * i / triangles)) for i in range(triangles)]
    return [Part([(0.0, 0.0, 0.0)] + rim, [(0, 1 + i, 1 + (i + 1) % triangles) for i in range(triangles)])]


def two_part_model():
    """Taller along Z than across, the box off to +X and -Y: Z-up formats
    stand it up, a wrong turn or mirror shows."""
    return [Part(*sphere((0.6, 0.4, 1.0), 32)), Part(*box((-0.25, -0.2, -0.3), (0.25, 0.2, 0.3)), (0.7, -0.3, 0.4))]


def triangle_count(parts):
    return sum(len(part.triangles) for part in parts)


def _flat(parts):
    """Every triangle's three placed corners."""
    for part in parts:
        placed = part.placed()
        for triangle in part.triangles:
            yield [placed[i] for i in triangle]


def binary_stl(parts):
    body = bytearray(b'made by the tests'.ljust(80, b' '))
    body += struct.pack('<I', triangle_count(parts))
    for corners in _flat(parts):
        body += struct.pack('<3f', 0.0, 0.0, 0.0)  # no face normal: readers make them
        for corner in corners:
            body += struct.pack('<3f', *corner)
        body += b'\0\0'
    return bytes(body)


def _indexed(parts):
    positions, triangles = [], []
    for part in parts:
        base = len(positions)
        positions += part.placed()
        triangles += [tuple(base + i for i in t) for t in part.triangles]
    return positions, triangles


def ascii_ply(parts):
    positions, triangles = _indexed(parts)
    lines = ['ply', 'format ascii 1.0', f'element vertex {len(positions)}', 'property float x',
             'property float y', 'property float z', f'element face {len(triangles)}',
             'property list uchar int vertex_indices', 'end_header']
    lines += ['%r %r %r' % p for p in positions]
    lines += ['3 %d %d %d' % t for t in triangles]
    return '\n'.join(lines) + '\n'


def obj(parts):
    positions, triangles = _indexed(parts)
    lines = ['v %r %r %r' % p for p in positions]
    lines += ['f %d %d %d' % tuple(i + 1 for i in t) for t in triangles]
    return '\n'.join(lines) + '\n'


def gltf(parts, bin_name):
    """The glTF's JSON and its .bin: one mesh a part, each under a node that
    holds the part's offset as a translation."""
    data = bytearray()
    views, accessors, meshes, nodes = [], [], [], []
    for part in parts:
        start = len(data)
        for position in part.positions:
            data += struct.pack('<3f', *position)
        views.append({'buffer': 0, 'byteOffset': start, 'byteLength': len(data) - start, 'target': 34962})
        accessors.append({'bufferView': len(views) - 1, 'componentType': 5126, 'count': len(part.positions),
                          'type': 'VEC3', 'min': [min(p[i] for p in part.positions) for i in range(3)],
                          'max': [max(p[i] for p in part.positions) for i in range(3)]})
        start = len(data)
        for triangle in part.triangles:
            data += struct.pack('<3I', *triangle)
        views.append({'buffer': 0, 'byteOffset': start, 'byteLength': len(data) - start, 'target': 34963})
        accessors.append({'bufferView': len(views) - 1, 'componentType': 5125, 'count': 3 * len(part.triangles),
                          'type': 'SCALAR'})
        meshes.append({'primitives': [{'attributes': {'POSITION': len(accessors) - 2},
                                       'indices': len(accessors) - 1, 'mode': 4}]})
        nodes.append({'mesh': len(meshes) - 1, 'translation': list(part.offset)})
    document = {'asset': {'version': '2.0', 'generator': 'the tests'}, 'scene': 0,
                'scenes': [{'nodes': list(range(len(nodes)))}], 'nodes': nodes, 'meshes': meshes,
                'accessors': accessors, 'bufferViews': views,
                'buffers': [{'uri': bin_name, 'byteLength': len(data)}]}
    return json.dumps(document, indent=1), bytes(data)


def write_model(folder, stem, kind, parts):
    """Writes stem.KIND (and a glTF's stem.bin) into folder; returns the
    paths of the files a user would give the page, the model's first."""
    path = os.path.join(folder, f'{stem}.{kind}')
    if kind == 'stl':
        _write(path, binary_stl(parts))
        return [path]
    if kind == 'ply':
        _write(path, ascii_ply(parts).encode())
        return [path]
    if kind == 'obj':
        _write(path, obj(parts).encode())
        return [path]
    if kind == 'gltf':
        text, data = gltf(parts, f'{stem}.bin')
        _write(path, text.encode())
        _write(os.path.join(folder, f'{stem}.bin'), data)
        return [path, os.path.join(folder, f'{stem}.bin')]
    raise ValueError(kind)


def _write(path, data):
    with open(path, 'wb') as file:
        file.write(data)


def gltf_of_zeros(positions):
    """A glTF of one triangle whose positions accessor holds positions items
    and no bytes, which glTF reads as zeros."""
    corners = base64.b64encode(struct.pack('<3I', 0, 1, 2)).decode()
    return json.dumps({
        'asset': {'version': '2.0'},
        'buffers': [{'byteLength': 12, 'uri': f'data:application/octet-stream;base64,{corners}'}],
        'bufferViews': [{'buffer': 0, 'byteLength': 12}],
        'accessors': [{'count': positions, 'componentType': 5126, 'type': 'VEC3'},
                      {'bufferView': 0, 'count': 3, 'componentType': 5125, 'type': 'SCALAR'}],
        'meshes': [{'primitives': [{'attributes': {'POSITION': 0}, 'indices': 1}]}],
        'nodes': [{'mesh': 0}], 'scenes': [{'nodes': [0]}], 'scene': 0,
    }).encode()


def nested_gltf(depth):
    """A glTF of one triangle under a chain of depth nodes, each the only
    child of the one before."""
    corners = base64.b64encode(struct.pack('<9f', 0, 0, 0, 1, 0, 0, 0, 1, 0)).decode()
    return json.dumps({
        'asset': {'version': '2.0'},
        'buffers': [{'byteLength': 36, 'uri': f'data:application/octet-stream;base64,{corners}'}],
        'bufferViews': [{'buffer': 0, 'byteLength': 36}],
        'accessors': [{'bufferView': 0, 'count': 3, 'componentType': 5126, 'type': 'VEC3',
                       'min': [0, 0, 0], 'max': [1, 1, 0]}],
        'meshes': [{'primitives': [{'attributes': {'POSITION': 0}}]}],
        'nodes': [{'children': [i + 1]} for i in range(depth - 1)] + [{'mesh': 0}],
        'scenes': [{'nodes': [0]}], 'scene': 0,
    }).encode()


def cut_binary_ply(vertices, kept):
    """A binary PLY whose header declares vertices vertices and a face, of
    which only kept vertices are there."""
    header = (f'ply\nformat binary_little_endian 1.0\nelement vertex {vertices}\n'
              'property float x\nproperty float y\nproperty float z\n'
              'element face 1\nproperty list uchar int vertex_indices\nend_header\n').encode()
    return header + struct.pack(f'<{3 * kept}f', *range(3 * kept))


MIB = 1024 * 1024


def _deflated_zeros(mebibytes):
    """Raw deflate of that many MiB of zeros, and their CRC-32."""
    deflate = zlib.compressobj(9, zlib.DEFLATED, -15)
    zeros = bytes(MIB)
    data = bytearray()
    crc = 0
    for _ in range(mebibytes):
        data += deflate.compress(zeros)
        crc = zlib.crc32(zeros, crc)
    return bytes(data + deflate.flush()), crc


def zip_archive(entries):
    """A zip archive of (name, bytes) entries, each deflated, or (name, MiB
    of zeros, declared size or None for the true one) whose entry says that
    it inflates to what it declares."""
    local, central = bytearray(), bytearray()
    for name, *content in entries:
        if isinstance(content[0], bytes):
            deflate = zlib.compressobj(9, zlib.DEFLATED, -15)
            data, size, crc = deflate.compress(content[0]) + deflate.flush(), len(content[0]), zlib.crc32(content[0])
        else:
            data, crc = _deflated_zeros(content[0])
            size = content[0] * MIB if content[1] is None else content[1]
        name = name.encode()
        fields = struct.pack('<HHHHHIIIHH', 20, 0, 8, 0, 0, crc, len(data), size, len(name), 0)
        central += struct.pack('<IH', 0x02014b50, 20) + fields + struct.pack('<HHHII', 0, 0, 0, 0, len(local)) + name
        local += struct.pack('<I', 0x04034b50) + fields + name + data
    end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, len(entries), len(entries), len(central), len(local), 0)
    return bytes(local + central + end)


KML = b'''<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Placemark><Model><Link><href>model.dae</href></Link></Model>
</Placemark></kml>
'''
THREE_MF_TYPES = (b'<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
                  b'content-types"/>')
THREE_MF_RELS = (b'<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
                 b'relationships"><Relationship Target="/3D/3dmodel.model" Id="rel0" Type="http://schemas.'
                 b'microsoft.com/3dmanufacturing/2013/01/3dmodel"/></Relationships>')


def zip_bomb(kind, mebibytes, declared=None):
    """A KMZ or 3MF whose model inflates to that many MiB of zeros, its
    entry declaring so or declaring declared bytes."""
    if kind == 'kmz':
        return zip_archive([('doc.kml', KML), ('model.dae', mebibytes, declared)])
    if kind == '3mf':
        return zip_archive([('[Content_Types].xml', THREE_MF_TYPES), ('_rels/.rels', THREE_MF_RELS),
                            ('3D/3dmodel.model', mebibytes, declared)])
    raise ValueError(kind)


def fbx_declaring(elements, kind=b'd'):
    """A binary FBX whose one mesh's vertices are a compressed array of
    elements of that kind (doubles, or b'b' booleans), which holds a few
    zeros: FBXLoader makes the array as large as it declares."""
    def record(start, name, properties, property_count, children):
        """The node record at offset start, and its end; children(offset)
        gives the bytes of its children written from offset on."""
        head = 13 + len(name)
        inner = children(start + head + len(properties)) if children else b''
        if inner:
            inner += bytes(13)  # the null record that ends the children
        end = start + head + len(properties) + len(inner)
        return struct.pack('<IIIB', end, property_count, len(properties), len(name)) + name + properties + inner

    zeros = zlib.compress(bytes(24))
    vertices = kind + struct.pack('<III', elements, 1, len(zeros)) + zeros
    def string(text):
        return b'S' + struct.pack('<I', len(text)) + text

    geometry = b'L' + struct.pack('<q', 1) + string(b'Geometry\x00\x01Box') + string(b'Mesh')
    header = b'Kaydara FBX Binary  \x00\x1a\x00' + struct.pack('<I', 7400)
    objects = record(len(header), b'Objects', b'', 0, lambda at: record(
        at, b'Geometry', geometry, 3, lambda inner: record(inner, b'Vertices', vertices, 1, None)))
    return header + objects + bytes(13) + bytes(176)  # the last null record, and room for the footer


def vtp_bomb(mebibytes):
    """A VTK XML file whose points are one zlib block of that many MiB of
    zeros, under a header as VTK writes it (UInt32: one block, its size,
    the last block's, its compressed size)."""
    deflate = zlib.compressobj(9)
    zeros = bytes(MIB)
    block = b''.join(deflate.compress(zeros) for _ in range(mebibytes)) + deflate.flush()
    return _vtp_of_points(struct.pack('<4I', 1, mebibytes * MIB, mebibytes * MIB, len(block)), block)


def vtp_of_blocks(count, kibibytes):
    """A VTK XML file whose points are that many zlib blocks of that many
    KiB of zeros each: VTKLoader copies all of the array so far to join
    each block on."""
    block = zlib.compress(bytes(kibibytes * 1024), 9)
    return _vtp_of_points(struct.pack(f'<{count + 3}I', count, kibibytes * 1024, 0, *[len(block)] * count),
                          block * count)


def _vtp_of_points(header, blocks):
    text = (base64.b64encode(header) + base64.b64encode(blocks)).decode()
    return (f'<?xml version="1.0"?>\n<VTKFile type="PolyData" version="1.0" byte_order="LittleEndian" '
            f'compressor="vtkZLibDataCompressor" header_type="UInt32"><PolyData>'
            f'<Piece NumberOfPoints="3" NumberOfPolys="0"><Points><DataArray type="Float32" '
            f'NumberOfComponents="3" format="binary">{text}</DataArray></Points></Piece></PolyData>'
            f'</VTKFile>\n').encode()


def amf_of_lists(vertices, empties):
    """An AMF file whose one mesh lists that many vertices and then that
    many empty lists of them: AMFLoader copies all of the mesh's vertices
    so far to join each list on."""
    vertex = '<vertex><coordinates><x>0</x><y>0</y><z>0</z></coordinates></vertex>'
    return (f'<?xml version="1.0"?>\n<amf unit="millimeter"><object id="0"><mesh><vertices>{vertex * vertices}'
            f'</vertices>{"<vertices/>" * empties}<volume><triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle>'
            f'</volume></mesh></object></amf>\n').encode()


def vtk_declaring(points):
    """A legacy binary VTK whose POINTS line declares that many points (or
    says points, which is no number), and holds none: VTKLoader sizes its
    array by the line, and steps on by it."""
    return (f'# vtk DataFile Version 3.0\nmade by the tests\nBINARY\nDATASET POLYDATA\nPOINTS {points} float\n'
            .encode() + bytes(256))


def vtp_declaring(points, components):
    """A VTK XML file of one triangle whose piece says it has points points
    of components each: VTKLoader sizes its array by their product."""
    return (f'<?xml version="1.0"?>\n<VTKFile type="PolyData" version="0.1" byte_order="LittleEndian"><PolyData>'
            f'<Piece NumberOfPoints="{points}" NumberOfPolys="1"><Points><DataArray type="Float32" '
            f'NumberOfComponents="{components}" format="ascii">0 0 0 1 0 0 0 1 0</DataArray></Points><Polys>'
            f'<DataArray type="Int32" Name="connectivity" format="ascii">0 1 2</DataArray>'
            f'<DataArray type="Int32" Name="offsets" format="ascii">3</DataArray></Polys></Piece></PolyData>'
            f'</VTKFile>\n').encode()


def meshopt_gltf(count, stride, extension='EXT_meshopt_compression'):
    """A glTF whose one buffer view is meshopt-compressed, declaring count
    elements of stride bytes, in 16 bytes that decode to nothing: the
    decoder makes the view's count times its stride first."""
    data = base64.b64encode(bytes(16)).decode()
    return json.dumps({
        'asset': {'version': '2.0'}, 'extensionsUsed': [extension], 'extensionsRequired': [extension],
        'buffers': [{'byteLength': 16, 'uri': f'data:application/octet-stream;base64,{data}'}],
        'bufferViews': [{'buffer': 0, 'byteLength': count * stride, 'byteStride': stride,
                         'extensions': {extension: {'buffer': 0, 'byteLength': 16, 'byteStride': stride,
                                                    'count': count, 'mode': 'ATTRIBUTES'}}}],
        'accessors': [{'bufferView': 0, 'componentType': 5126, 'count': 3, 'type': 'VEC3',
                       'min': [0, 0, 0], 'max': [1, 1, 0]}],
        'meshes': [{'primitives': [{'attributes': {'POSITION': 0}}]}],
        'nodes': [{'mesh': 0}], 'scenes': [{'nodes': [0]}], 'scene': 0,
    }).encode()


def usdc_declaring(fields):
    """A USD crate (binary USD, 0.8.0) whose one section declares that many
    fields, their token indices and values in two LZ4 streams of no data:
    USDCParser makes a table and a record for each."""
    start = 88  # after the header, which ends with the table of contents' offset and room for more
    section = struct.pack('<QQ', fields, 1) + b'\0' + struct.pack('<Q', 1) + b'\0'
    toc = struct.pack('<Q', 1) + b'FIELDS'.ljust(16, b'\0') + struct.pack('<QQ', start, len(section))
    header = b'PXR-USDC' + bytes([0, 8, 0]) + bytes(5) + struct.pack('<Q', start + len(section))
    return header.ljust(start, b'\0') + section + toc


def _varint(n):
    data = bytearray()
    while True:
        data.append((n & 0x7f) | (0x80 if n > 0x7f else 0))
        n >>= 7
        if not n:
            return bytes(data)


def draco_gltf(points, faces=1):
    """A glTF of one Draco-compressed triangle whose stream (sequential,
    2.2) says it has points points and faces faces, and holds the three
    corners of one face and no positions: the decoder sizes its tables by
    the stream's counts."""
    stream = (b'DRACO' + bytes([2, 2, 1, 0]) + struct.pack('<H', 0) + _varint(faces) + _varint(points)
              + b'\x01' + struct.pack('<3I', 0, 1, 2)  # the face's corners, stored as they are
              + b'\x01' + _varint(1) + bytes([0, 9, 3, 0]) + _varint(0) + b'\x00')  # one generic POSITION of floats
    data = base64.b64encode(stream).decode()
    return json.dumps({
        'asset': {'version': '2.0'},
        'extensionsUsed': ['KHR_draco_mesh_compression'], 'extensionsRequired': ['KHR_draco_mesh_compression'],
        'buffers': [{'byteLength': len(stream), 'uri': f'data:application/octet-stream;base64,{data}'}],
        'bufferViews': [{'buffer': 0, 'byteLength': len(stream)}],
        'accessors': [{'componentType': 5126, 'count': 3, 'type': 'VEC3', 'min': [0, 0, 0], 'max': [1, 1, 0]},
                      {'componentType': 5125, 'count': 3, 'type': 'SCALAR'}],
        'meshes': [{'primitives': [{'attributes': {'POSITION': 0}, 'indices': 1, 'extensions': {
            'KHR_draco_mesh_compression': {'bufferView': 0, 'attributes': {'POSITION': 0}}}}]}],
        'nodes': [{'mesh': 0}], 'scenes': [{'nodes': [0]}], 'scene': 0,
    }).encode()


def usda_face_of(corners):
    """A USDA mesh of one triangle's corners whose one face counts corners
    of them: USD's composer makes the face as many corners as it counts."""
    return (f'#usda 1.0\ndef Mesh "m" {{\n    point3f[] points = [(0, 0, 0), (1, 0, 0), (0, 1, 0)]\n'
            f'    int[] faceVertexCounts = [{corners}]\n    int[] faceVertexIndices = [0, 1, 2]\n}}\n').encode()


def md2_of(frames, triangles):
    """An MD2 of one vertex, triangles triangles on it and frames frames of
    it: MD2Loader makes every frame's positions and normals of every
    triangle's corners."""
    header_bytes = 17 * 4
    tris_at = header_bytes
    frames_at = tris_at + 12 * triangles
    frame = struct.pack('<6f', 1, 1, 1, 0, 0, 0) + b'f'.ljust(16, b'\0') + bytes(4)
    end = frames_at + len(frame) * frames
    header = struct.pack('<17i', 844121161, 8, 1, 1, len(frame), 0, 1, 0, triangles, 0, frames,
                         header_bytes, header_bytes, tris_at, frames_at, end, end)
    return header + bytes(12 * triangles) + frame * frames


def _lz4_literals(data):
    """A USD crate's LZ4 stream (one chunk) that holds data as it is."""
    length = len(data)
    token = bytes([min(length, 15) << 4])
    extra = b''
    if length >= 15:
        rest = length - 15
        extra = b'\xff' * (rest // 255) + bytes([rest % 255])
    return b'\0' + token + extra + data


def _crate_integers(values):
    """USD's compressed integers: a common step of 0, then each step from
    the one before as 32 bits."""
    codes = bytearray((len(values) + 3) // 4)
    steps = bytearray()
    previous = 0
    for i, value in enumerate(values):
        codes[i // 4] |= 3 << (2 * (i % 4))
        steps += struct.pack('<i', value - previous)
        previous = value
    data = _lz4_literals(struct.pack('<i', 0) + codes + steps)
    return struct.pack('<Q', len(data)) + data


def usdc_array_of(size):
    """A USD crate (0.8.0) of one entry at the root whose one field is a
    compressed array of size integers, in a stream of no data: USDCParser
    makes the array as long as its size says, and decodes every one."""
    start = 88
    value_at = start
    value = struct.pack('<QQ', size, 1) + b'\0'
    representation = struct.pack('<II', value_at, 0x80000000 | 0x20000000 | (3 << 16))
    sections = [
        ('TOKENS', struct.pack('<QQ', 1, 2) + struct.pack('<Q', 1) + b'\0'),
        ('FIELDS', struct.pack('<Q', 1) + _crate_integers([0]) + struct.pack('<Q', len(_lz4_literals(representation)))
         + _lz4_literals(representation)),
        ('FIELDSETS', struct.pack('<Q', 2) + _crate_integers([0, -1])),
        ('PATHS', struct.pack('<QQ', 1, 1) + _crate_integers([0]) + _crate_integers([0]) + _crate_integers([-2])),
        ('SPECS', struct.pack('<Q', 1) + _crate_integers([0]) + _crate_integers([0]) + _crate_integers([1])),
    ]
    body = bytearray(value)
    toc = struct.pack('<Q', len(sections))
    for name, data in sections:
        toc += name.encode().ljust(16, b'\0') + struct.pack('<QQ', start + len(body), len(data))
        body += data
    header = b'PXR-USDC' + bytes([0, 8, 0]) + bytes(5) + struct.pack('<Q', start + len(body))
    return header.ljust(start, b'\0') + bytes(body) + toc


def collada_polygon_of(corners):
    """A Collada triangle's corners in a polylist whose one polygon counts
    corners of them: the loader makes the polygon as many corners as it
    counts."""
    return f'''<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<asset><unit meter="1"/><up_axis>Z_UP</up_axis></asset>
<library_geometries><geometry id="g"><mesh>
  <source id="p"><float_array id="pa" count="9">0 0 0 1 0 0 0 1 0</float_array>
    <technique_common><accessor source="#pa" count="3" stride="3"><param name="X" type="float"/>
      <param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
  <vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
  <polylist count="1"><input semantic="VERTEX" source="#v" offset="0"/><vcount>{corners}</vcount><p>0 1 2</p></polylist>
</mesh></geometry></library_geometries>
<library_visual_scenes><visual_scene id="s"><node id="n"><instance_geometry url="#g"/></node></visual_scene>
</library_visual_scenes><scene><instance_visual_scene url="#s"/></scene></COLLADA>
'''.encode()
