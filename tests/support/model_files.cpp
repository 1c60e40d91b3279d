/*
 * Generates simple solids and flat grids as corner lists plus index triples, then serialises any
 * such model as OBJ, PLY, Collada, STL or glTF. The generators fix the corner order and the
 * winding, and the writers pass both on unchanged. The text formats print coordinates at the
 * stream's default six significant digits, while binary STL and glTF carry the exact float bits
 * through PutFloat.
 */
#include "model_files.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Copies the bit pattern rather than converting the number: 1.0f is 0x3F800000 and is stored as 00
// 00 80 3F.
void PutFloat(Bytes& bytes, float value) {
    std::uint32_t word;
    std::memcpy(&word, &value, 4);
    Put32(bytes, word);
}

}  // namespace

CubeModel Cube(Point3 centre, float halfSize) {
    CubeModel cube;
    // The bits of i choose the sides: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary 101)
    // is at high x, low y and high z.
    for (int i = 0; i < 8; ++i) {
        cube.corners.push_back({centre[0] + ((i & 1) ? halfSize : -halfSize),
                                centre[1] + ((i & 2) ? halfSize : -halfSize),
                                centre[2] + ((i & 4) ? halfSize : -halfSize)});
    }
    // Each face as two triangles, counter-clockwise seen from outside.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // The faces come as low z, high z, low y, high y, low x, high x, two consecutive triangles
    // each. CubeAsObj's table of normals relies on this order.
    for (const auto& f : faces) {
        cube.triangles.push_back({f[0], f[1], f[2]});
        cube.triangles.push_back({f[0], f[2], f[3]});
    }
    return cube;
}

CubeModel Box(Point3 low, Point3 high) {
    // Around the origin the sign of a coordinate tells which side a corner is on, so it picks low
    // or high. The triangles are kept, so they face outward only while low is below high on every
    // axis.
    CubeModel box = Cube({0, 0, 0}, 1);
    for (Point3& p : box.corners)
        for (int i = 0; i < 3; ++i) p[i] = p[i] < 0 ? low[i] : high[i];
    return box;
}

CubeModel Grid(int n) {
    CubeModel grid;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) grid.corners.push_back({float(x), float(y), 0});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Each row holds n + 1 corners, so the corner above is n + 1 further on. For n = 2,
            // the cell at x = 1, y = 0 starts at corner 1 and gives triangles 1, 2, 5 and 1, 5, 4.
            const int corner = y * (n + 1) + x;
            grid.triangles.push_back({corner, corner + 1, corner + n + 2});
            grid.triangles.push_back({corner, corner + n + 2, corner + n + 1});
        }
    return grid;
}

// Corners are stored as the north pole, then bands - 1 rings of slices corners each, then the
// south pole. With 8 slices there are 4 bands and 3 rings: 26 corners and 48 triangles. At least 4
// slices are needed, or there is no ring for the fans to join.
CubeModel Sphere(Point3 centre, float radius, int slices) {
    CubeModel sphere;
    const int bands = slices / 2;
    const double pi = std::acos(-1.0);
    auto corner = [&](double y, double across, double angle) {
        // z against the angle: a slice's corners run counter-clockwise seen from +Y.
        sphere.corners.push_back({centre[0] + float(across * std::cos(angle)), centre[1] + float(y),
                                  centre[2] - float(across * std::sin(angle))});
    };
    corner(radius, 0, 0);
    for (int band = 1; band < bands; ++band)
        for (int slice = 0; slice < slices; ++slice) {
            // The angle from the north pole: with 4 bands, band 2 gives pi / 2, the equator. The
            // poles are left out of this loop because each is a single corner.
            const double down = pi * band / bands;
            corner(radius * std::cos(down), radius * std::sin(down), 2 * pi * slice / slices);
        }
    corner(-radius, 0, 0);
    const int south = int(sphere.corners.size()) - 1;
    // The corner of ring r (0 to bands - 2, from the north) at slice; slice slices is slice 0.
    auto ring = [&](int r, int slice) { return 1 + r * slices + slice % slices; };
    for (int slice = 0; slice < slices; ++slice) {
        sphere.triangles.push_back({0, ring(0, slice), ring(0, slice + 1)});
        // Joins each ring to the next one south with two triangles per slice; with a single ring
        // the loop does nothing and the two fans meet.
        for (int r = 0; r + 1 < bands - 1; ++r) {
            sphere.triangles.push_back({ring(r, slice), ring(r + 1, slice), ring(r + 1, slice + 1)});
            sphere.triangles.push_back({ring(r, slice), ring(r + 1, slice + 1), ring(r, slice + 1)});
        }
        // The ring corners are taken in reverse of the north fan, since seen from below the slices
        // run the other way; this keeps the triangle facing outward.
        sphere.triangles.push_back({south, ring(bands - 2, slice + 1), ring(bands - 2, slice)});
    }
    return sphere;
}

// faceNormals suits only models with Cube's 12 triangles in Cube's order; a grid or sphere would
// refer to normals beyond the six written.
std::string CubeAsObj(const CubeModel& cube, bool faceNormals) {
    std::ostringstream obj;
    for (const Point3& p : cube.corners) obj << "v " << p[0] << " " << p[1] << " " << p[2] << "\n";
    const char* normals[6] = {"0 0 -1", "0 0 1", "0 -1 0", "0 1 0", "-1 0 0", "1 0 0"};
    if (faceNormals)
        for (const char* n : normals) obj << "vn " << n << "\n";
    for (std::size_t t = 0; t < cube.triangles.size(); ++t) {
        obj << "f";
        for (int corner : cube.triangles[t]) {
            obj << " " << corner + 1;
            // OBJ counts from 1, and the double slash leaves out the texture index. Triangles 4
            // and 5 both get 4 / 2 + 1 = 3, the low y normal.
            if (faceNormals) obj << "//" << t / 2 + 1;
        }
        obj << "\n";
    }
    return obj.str();
}

std::string CubeAsPly(const CubeModel& cube) {
    std::ostringstream ply;
    ply << "ply\nformat ascii 1.0\nelement vertex " << cube.corners.size()
        << "\nproperty float x\nproperty float y\nproperty float z\nelement face " << cube.triangles.size()
        << "\nproperty list uchar int vertex_indices\nend_header\n";
    for (const Point3& p : cube.corners) ply << p[0] << " " << p[1] << " " << p[2] << "\n";
    for (const auto& t : cube.triangles) ply << "3 " << t[0] << " " << t[1] << " " << t[2] << "\n";
    return ply.str();
}

std::string CubeAsCollada(const CubeModel& cube, const std::string& upAxis) {
    std::ostringstream dae;
    // The array's count is in floats and the accessor's in corners, so a cube declares 24 and 8.
    // upAxis goes into the XML unescaped.
    dae << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
           " <asset><unit name=\"meter\" meter=\"1\"/><up_axis>" << upAxis << "</up_axis></asset>\n"
           " <library_geometries><geometry id=\"box\"><mesh>\n"
           "  <source id=\"positions\"><float_array id=\"coordinates\" count=\"" << 3 * cube.corners.size() << "\">";
    for (const Point3& p : cube.corners) dae << p[0] << " " << p[1] << " " << p[2] << " ";
    dae << "</float_array>\n   <technique_common><accessor source=\"#coordinates\" count=\"" << cube.corners.size()
        << "\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
           "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source>\n"
           "  <vertices id=\"vertices\"><input semantic=\"POSITION\" source=\"#positions\"/></vertices>\n"
           "  <triangles count=\"" << cube.triangles.size()
        << "\"><input semantic=\"VERTEX\" source=\"#vertices\" offset=\"0\"/><p>";
    for (const auto& t : cube.triangles) dae << t[0] << " " << t[1] << " " << t[2] << " ";
    dae << "</p></triangles>\n </mesh></geometry></library_geometries>\n"
           " <library_visual_scenes><visual_scene id=\"scene\"><node id=\"node\">"
           "<instance_geometry url=\"#box\"/></node></visual_scene></library_visual_scenes>\n"
           " <scene><instance_visual_scene url=\"#scene\"/></scene>\n</COLLADA>\n";
    return dae.str();
}

Bytes CubeAsBinaryStl(const CubeModel& cube) {
    // The header is 80 spaces, so it cannot begin with "solid" as an ASCII file does. Each
    // triangle takes 50 bytes, making a cube 80 + 4 + 12 * 50 = 684 bytes.
    Bytes stl(80, ' ');
    Put32(stl, std::uint32_t(cube.triangles.size()));
    for (const auto& t : cube.triangles) {
        for (float n : {0.0f, 0.0f, 1.0f}) PutFloat(stl, n);
        for (int corner : t)
            for (float c : cube.corners[corner]) PutFloat(stl, c);
        // The facet's attribute byte count, which the format requires even when it is zero.
        Put16(stl, 0);
    }
    return stl;
}

std::string CubeAsAsciiStl(const CubeModel& cube) {
    std::ostringstream stl;
    stl << "solid cube\n";
    for (const auto& t : cube.triangles) {
        stl << " facet normal 0 0 1\n  outer loop\n";
        for (int corner : t) {
            const Point3& p = cube.corners[corner];
            stl << "   vertex " << p[0] << " " << p[1] << " " << p[2] << "\n";
        }
        stl << "  endloop\n endfacet\n";
    }
    stl << "endsolid cube\n";
    return stl.str();
}

namespace {

// Every three bytes become four digits of six bits, and a short last group is padded with '='. The
// single byte 0x4D gives 19 and 16, hence "TQ==".
std::string Base64(const Bytes& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        const std::uint32_t group = std::uint32_t(bytes[i]) << 16 | (left > 1 ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                    (left > 2 ? bytes[i + 2] : 0);
        text += digits[(group >> 18) & 63];
        text += digits[(group >> 12) & 63];
        text += left > 1 ? digits[(group >> 6) & 63] : '=';
        text += left > 2 ? digits[group & 63] : '=';
    }
    return text;
}

}  // namespace

std::string CubeAsGltf(const CubeModel& cube, const std::string& nodeMembers) {
    // Corners are written out per triangle, with no index list, so a cube has 36 positions in 432
    // bytes.
    Bytes positions;
    for (const auto& t : cube.triangles)
        for (int corner : t)
            for (float c : cube.corners[corner]) PutFloat(positions, c);
    const std::string size = std::to_string(positions.size()), count = std::to_string(cube.triangles.size() * 3);
    // nodeMembers is inserted as raw JSON, its comma added only when there is something to follow
    // it. The accessor's min and max are constants, not computed from the corners.
    return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
           "\"nodes\":[{\"mesh\":0" + (nodeMembers.empty() ? "" : "," + nodeMembers) + "}],"
           "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}],"
           "\"buffers\":[{\"byteLength\":" + size + ",\"uri\":\"data:application/octet-stream;base64," +
           Base64(positions) + "\"}],\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":" + size +
           "}],\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":" + count +
           ",\"type\":\"VEC3\",\"min\":[-10,-10,-10],\"max\":[10,10,10]}]}";
}

// The temporary stream closes at the end of the statement, so the text has been flushed when the
// function returns.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
