/*
 * Writes the benchmark's STL input and times two ways of importing a model. Both timers construct
 * their reader before the clock starts, so only the read is measured, and a failed read ends the
 * benchmark.
 */
#include "convert_paths.h"

#include <assimp/Importer.hpp>

#include <cstdio>

#include "failure.h"
#include "model_import.h"
#include "spread.h"

void WriteBinaryStl(const std::string& path, const std::list<Triangle>& triangles) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) ExitWithError("cannot write " + path);
    const char header[80] = "quillmere benchmark sphere";
    const std::uint32_t count = std::uint32_t(triangles.size());
    bool written = std::fwrite(header, 80, 1, file) == 1 && std::fwrite(&count, 4, 1, file) == 1;
    for (const Triangle& t : triangles) {
        // STL keeps one normal per facet, so the first vertex's stands for all three. The corners
        // follow from indices 3, 6 and 9.
        float facet[12] = {t.vertices[0].normal.x, t.vertices[0].normal.y, t.vertices[0].normal.z};
        for (int v = 0; v < 3; ++v) {
            const Vector4& p = t.vertices[v].position;
            facet[3 + 3 * v] = p.x, facet[4 + 3 * v] = p.y, facet[5 + 3 * v] = p.z;
        }
        const std::uint16_t attributes = 0;
        // A facet record is 48 bytes of floats and 2 of attributes, written separately because a
        // struct of both would be padded to 52.
        written = written && std::fwrite(facet, sizeof facet, 1, file) == 1 && std::fwrite(&attributes, 2, 1, file) == 1;
    }
    // Closing flushes what is still buffered, so its failure counts as a failed write; it comes
    // first so that the file is closed even after an earlier failure.
    if (std::fclose(file) != 0 || !written) ExitWithError("cannot write " + path);
}

double TimePlainImport(const std::string& stl) {
    Assimp::Importer importer;
    return SecondsOf([&] {
        if (!importer.ReadFile(stl, 0)) ExitWithError("the importer cannot read " + stl);
    });
}

double TimeImporterAlone(const std::string& stl) {
    ModelSceneReader reader;
    return SecondsOf([&] {
        if (!reader.Read(stl)) ExitWithError("the importer cannot read " + stl);
    });
}
