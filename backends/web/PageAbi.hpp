#pragma once
// What the module and the page's scripts agree on besides the exported functions' names: where
// each value sits in a quad's record and which rectangle's side td_layout answers for.
// PageConstants.cpp writes these, with the runtime's key codes, stage size and sample rate,
// into the scripts' constants.js at build time.

namespace web {

// A quad's floats: page, alpha, the picture-to-stage matrix (a b c d tx ty), the picture's
// bounds in its own units (x y w h) and its texels on the page (x y w h).
inline constexpr int kQuadPage = 0, kQuadAlpha = 1, kQuadMatrix = 2, kQuadBounds = 8, kQuadTexels = 12;
inline constexpr int kQuadFloats = 16;

// td_layout(i): x y w h of the banner strip from kLayoutBanner, of the stage from kLayoutStage.
inline constexpr int kLayoutBanner = 0, kLayoutStage = 4;

}  // namespace web
