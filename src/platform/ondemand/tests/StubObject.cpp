// A shared object that calls itself FFmpeg's utility library (its soname is
// libavutil.so.57) and defines none of its functions: the broken copy the tests put where
// the loader looks.

extern "C" int tovo_stub_function() { return 57; }
