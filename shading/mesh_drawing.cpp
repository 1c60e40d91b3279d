// The two drawing operations of Mesh: the black outline shell and the
// ramp-shaded surface.
#include "cel_shading.h"
#include "mesh.h"
#include "opengl.h"
#include "view_geometry.h"

void Mesh::DrawShaded() {
    const NormalShader shader(g_normalRotation, lightDirection);
    glBegin(GL_TRIANGLES);
    for (const Triangle& triangle : triangles) {
        for (const Vertex& vertex : triangle.vertices) {
            glNormal3f(vertex.normal.x, vertex.normal.y, vertex.normal.z);
            glTexCoord1f(shader.LevelOf(vertex.normal));
            glVertex3f(vertex.position.x, vertex.position.y, vertex.position.z);
        }
    }
    glEnd();
}

void Mesh::DrawWithOutline() {
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);

    // Outline pass: the enlarged shell's back faces in flat black.
    glCullFace(GL_FRONT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glColor3ub(kOutlineColour.red, kOutlineColour.green, kOutlineColour.blue);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glPushMatrix();
    glScalef(kOutlineScale, kOutlineScale, kOutlineScale);
    DrawShaded();

    // Shaded pass: the front faces at normal size, coloured by the ramp.
    glCullFace(GL_BACK);
    glEnable(GL_TEXTURE_1D);
    glPopMatrix();
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawShaded();

    glPopAttrib();
}
