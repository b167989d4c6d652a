/*
 * Sets up the whole shell in the root clip's constructor: ads, the second module's container, the
 * interstitial timer and the key listener. The game module is loaded later, from the frame script.
 */
#include "shell/Main.hpp"

#include "Settings.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/core/Number.hpp"

namespace shell {

Main::Main() : rt::MovieClip("Main") {
    addFrameScript(1, [this] { frame1(); });
    adManger = std::make_unique<AdManager>();
    game = rt::make<Game>();
    // Ticks at 120000 and 240000 ms after the start, then ends, so one run requests two
    // interstitials.
    timer = std::make_shared<rt::Timer>(120000, 2);
    timer->addEventListener(rt::events::TIMER, rt::Handler(this, &Main::timerHandler));
    mov1 = child<rt::DisplayObjectContainer>("mov1");
    addChild(game);
    rt::Runtime::require().application().addEventListener(rt::events::KEY_DOWN,
                                                          rt::Handler(this, &Main::deviceKeypress));
    // Must come after adManger and timer are created, as init uses both.
    init();
}

void Main::init() {
    adManger->showBanner();
    timer->start();
}

void Main::deviceKeypress(rt::KeyboardEvent& e) {
    if (e.keyCode == rt::keys::MENU) rt::Runtime::require().application().exit();
}

void Main::timerHandler(rt::Event&) { adManger->showInterstitial(); }

void Main::frame1() {
    my_loader = rt::make<rt::Loader>();
    my_loader->load(rt::URLRequest{std::string(settings::kGameModule) + settings::kModuleExtension});
    rt::Runtime& r = rt::Runtime::require();
    // Read before the loader is added, so the loader has no part in these sizes.
    r.trace(rt::formatNumber(mov1->height()));
    r.trace(rt::formatNumber(mov1->width()));
    mov1->setY(0);
    mov1->addChild(my_loader);
    mov1->setMouseChildren(true);
}

void registerClasses(rt::SymbolTable& symbols) { symbols.registerClass<Main>("Main"); }

}  // namespace shell
