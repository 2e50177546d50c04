#pragma once

// Long-press reordering of the market tiles: the application's one drag tool
// for collection grids. A screen calls dragWithView(grid, list, recognizer)
// from its long-press handler at every state of the gesture; the item under
// the finger is lifted as a shadowed snapshot (scaled 1.05, opacity 0.98)
// that follows the finger, and letting go over another item moves the item
// there in the grid and in the list; letting go on its own place, between
// items, or a cancelled press puts it back. One drag at a time in the
// process; main thread.

#include "util/Views/CollectionDragTool.h"

using Quotation_DragView = CollectionDragTool;
