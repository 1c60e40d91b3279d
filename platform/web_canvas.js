// The web backend's WebGL context, made by emscripten's Browser so that its
// emulation of OpenGL 1.1 is set up on it, as it is for its own toolkits.
mergeInto(LibraryManager.library, {
  quillmere_create_canvas_context__deps: ['$Browser'],
  quillmere_create_canvas_context: function(depth) {
    // preserveDrawingBuffer stays false: a picture is read in the task that draws it.
    var attributes = {depth: !!depth, stencil: false, antialias: false, alpha: false,
                      preserveDrawingBuffer: false, majorVersion: 1};
    return Browser.createContext(Module['canvas'], true, true, attributes) ? 1 : 0;
  },
});
