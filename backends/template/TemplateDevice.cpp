#include "backends/template/TemplateDevice.hpp"

namespace backend {

void TemplateDevice::present(const Picture& picture) {
    ++presented_;
    picture.overlays.paint(canvas_);
}

bool TemplateDevice::open(const std::string&, std::string& error) {
    error = "the template device opens nothing";
    return false;
}

}  // namespace backend
