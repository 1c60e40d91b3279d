// The phases of msh's work that its progress bar names.
#pragma once

enum class ProgressPhase { kReading, kNormals, kWriting, kDrawing };
