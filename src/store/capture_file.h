#pragma once
// The screen capture file KKK.KKK: with capture on, every alt-z appends an image of the screen.

#include "store/store_context.h"

namespace zv {

// Creates the capture file (replacing an older one), gives the top 500 pool elements to the
// capture buffer and connects alt-z. False when the file cannot be created (capture stays off).
bool startCapture(StoreContext ctx);
// Appends one image record of the visible screen; one that cannot be written is said on row 24
// (the file keeps the images before it).
void captureImage(StoreContext ctx);
// Closes the capture file; a close that fails is said on row 24.
void closeCapture(StoreContext ctx);

}  // namespace zv
