// The density of the page's drawing buffer: the screen's own (devicePixelRatio), but never more
// than a buffer of kPixelBudget pixels. Drawing costs by the pixel: a 390x844 phone at density 3
// would draw 1170x2532, 3 million pixels a frame; within the budget it draws what it does at
// density 2 (780x1688), and a tablet or a large window stays as cheap. The density never falls
// below 1, so the buffer is never coarser than the page's own pixels.
//
// SDL sizes the canvas and reports the drawable size by this one figure, and the engine draws the
// scene and rasterises the HUD's fonts at the drawable size, so the text stays as sharp as the
// buffer, and touches (which SDL reports as shares of the canvas) land where they were made.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function () {
    var kPixelBudget = 1400000;
    var screen = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1;
    var canvas = Module['canvas'];
    var box = canvas ? canvas.getBoundingClientRect() : null;
    var area = box ? box.width * box.height : 0;
    if (area <= 0) return screen;
    return Math.max(1, Math.min(screen, Math.sqrt(kPixelBudget / area)));
  },
});
