// What the web backend adds to the toolkit for a page: its canvas's size.
#pragma once

// Sets the canvas's drawing buffer and its size on the page to width x height
// pixels, then reshapes and repaints.
void SetCanvasSize(int width, int height);
