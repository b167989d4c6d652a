#include "backends/template/TemplateDevice.hpp"

namespace backend {

void TemplateDevice::present(const Picture& picture) {
    ++presented_;
    // A port with an overlay canvas of its own (a page's) paints it only when this is set.
    if (picture.overlaysChanged) ++overlaysPainted_;
    picture.overlays.paint(canvas_);
}

bool TemplateDevice::open(const std::string&, std::string& error) {
    error = "the template device opens nothing";
    return false;
}

}  // namespace backend
