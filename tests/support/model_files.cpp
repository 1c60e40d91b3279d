#include "model_files.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

void PutFloat(Bytes& bytes, float value) {
    std::uint32_t word;
    std::memcpy(&word, &value, 4);
    Put32(bytes, word);
}

}  // namespace

CubeModel Cube(Point3 centre, float halfSize) {
    CubeModel cube;
    for (int i = 0; i < 8; ++i) {
        cube.corners.push_back({centre[0] + ((i & 1) ? halfSize : -halfSize),
                                centre[1] + ((i & 2) ? halfSize : -halfSize),
                                centre[2] + ((i & 4) ? halfSize : -halfSize)});
    }
    // Each face as two triangles, counter-clockwise seen from outside.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        cube.triangles.push_back({f[0], f[1], f[2]});
        cube.triangles.push_back({f[0], f[2], f[3]});
    }
    return cube;
}

CubeModel Grid(int n) {
    CubeModel grid;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) grid.corners.push_back({float(x), float(y), 0});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int corner = y * (n + 1) + x;
            grid.triangles.push_back({corner, corner + 1, corner + n + 2});
            grid.triangles.push_back({corner, corner + n + 2, corner + n + 1});
        }
    return grid;
}

CubeModel Sphere(float radius, int slices) {
    CubeModel sphere;
    const int bands = slices / 2;
    const double pi = std::acos(-1.0);
    for (int band = 0; band <= bands; ++band)
        for (int slice = 0; slice < slices; ++slice) {
            const double polar = pi * band / bands, azimuth = 2 * pi * slice / slices;
            sphere.corners.push_back({float(radius * std::sin(polar) * std::cos(azimuth)),
                                      float(radius * std::cos(polar)),
                                      float(radius * std::sin(polar) * std::sin(azimuth))});
        }
    for (int band = 0; band < bands; ++band)
        for (int slice = 0; slice < slices; ++slice) {
            const int next = (slice + 1) % slices;
            const int a = band * slices + slice, b = band * slices + next;
            const int c = a + slices, d = b + slices;
            sphere.triangles.push_back({a, b, c});
            sphere.triangles.push_back({b, d, c});
        }
    return sphere;
}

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
            if (faceNormals) obj << "//" << t / 2 + 1;
        }
        obj << "\n";
    }
    return obj.str();
}

Bytes CubeAsBinaryStl(const CubeModel& cube) {
    Bytes stl(80, ' ');
    Put32(stl, std::uint32_t(cube.triangles.size()));
    for (const auto& t : cube.triangles) {
        for (float n : {0.0f, 0.0f, 1.0f}) PutFloat(stl, n);
        for (int corner : t)
            for (float c : cube.corners[corner]) PutFloat(stl, c);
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
    Bytes positions;
    for (const auto& t : cube.triangles)
        for (int corner : t)
            for (float c : cube.corners[corner]) PutFloat(positions, c);
    const std::string size = std::to_string(positions.size()), count = std::to_string(cube.triangles.size() * 3);
    return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
           "\"nodes\":[{\"mesh\":0" + (nodeMembers.empty() ? "" : "," + nodeMembers) + "}],"
           "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}],"
           "\"buffers\":[{\"byteLength\":" + size + ",\"uri\":\"data:application/octet-stream;base64," +
           Base64(positions) + "\"}],\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":" + size +
           "}],\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":" + count +
           ",\"type\":\"VEC3\",\"min\":[-10,-10,-10],\"max\":[10,10,10]}]}";
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
