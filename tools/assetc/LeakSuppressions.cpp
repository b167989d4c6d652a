// In sanitizer builds: fontconfig and pango keep their font caches until the process ends,
// which LeakSanitizer would report; memory of our own is still checked. Linked into every
// executable that renders SVG text.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libpango\n"; }
