// The kitchen gallery: pictures of the kitchen screen at every stage of its play and strips of
// its animations, written to be looked at (not a test: nothing here is checked). Run it with
// the kitchen_gallery target; the pictures land in the build folder's kitchen_art/.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "game/src/BubbleText.hpp"
#include "game/src/HandTooltip.hpp"
#include "screens/KitchenScene.hpp"

namespace {

// Poses the kitchen by showing, hiding and moving its parts directly. Each picture builds on the
// state the one before it left, so moving or dropping a block changes all the pictures after it
// that show the same parts.
struct Gallery : kitchen::KitchenScene {
    void run() {
        startState();
        auto hand = runtime.symbols().create<game::HandTooltip>("HandTooltip");
        screen->addChild(hand);
        // Aims the hand at a part by its path, 65 units above the part's place and always in the
        // same pose.
        auto point = [&](const std::string& path) {
            rt::Point p = placeOf(path);
            hand->updateHandPos(p.x, p.y - 65, 115, true);
        };
        auto bubble = runtime.symbols().create<game::BubbleText>("BubbleText");
        // With a count of 0 the bubble does not close itself. The count is read when content() is
        // called, so it has to be set before that.
        bubble->intervalCount = 0;
        bubble->setX(195);
        bubble->setY(40);
        // Added before its content and shape are chosen, because the first adding resets both to
        // 1.
        screen->addChild(bubble);
        bubble->content(4);
        bubble->rightCenter();
        hand->setVisible(false);
        write(render(), "01_start_bubble");
        bubble->setVisible(false);
        hand->setVisible(true);
        point("turkey_dish");
        write(render(), "02_start_hand");
        write(render(2), "02_start_hand_2x");
    
        // Step 1 done, the spoon carried over the bowl.
        hide("turkey_dish");
        show("turkey_dish_dummy");
        auto spoon = at<rt::DisplayObject>("spoon");
        spoon->setX(placeOf("bowl").x + 10);
        spoon->setY(placeOf("bowl").y - 6);
        point("bowl");
        write(render(), "03_spoon_over_bowl");
        hide("spoon");
    
        // Step 3: the stuffing.
        show("turkey_dish_dummy/spoon");
        // Looked up by label so that the strip has the frames just before, on and after "out"
        // wherever that label sits; the other frames are fixed numbers.
        const int out = at("turkey_dish_dummy/spoon")->frameOfLabel("out");
        hand->setVisible(false);
        strip("04_stuffing_strip", "turkey_dish_dummy/spoon", {1, 10, 20, 30, 40, out - 1, out, out + 6, 66, 76, 84},
              {180, 240, 320, 180});
        hide("turkey_dish_dummy/spoon/anim/stuffing");
        hide("turkey_dish_dummy/spoon");
        // Left on "full" for the picture of the dish at the oven.
        stopAt("turkey_dish_dummy/turkey/raw", "full");
        hide("bowl");
    
        // Step 4: the door opens and the dish goes in.
        hand->setVisible(true);
        point("oven/door");
        const int pause = at("oven/door")->frameOfLabel("pause");
        stopAt("oven/door", "pause");
        auto dummy = at<rt::DisplayObject>("turkey_dish_dummy");
        // The dish is moved only for one picture; its place is kept here and given back right
        // after.
        const rt::Point work{dummy->x(), dummy->y()};
        dummy->setX(placeOf("oven/door").x + 20);
        dummy->setY(placeOf("oven/door").y - 10);
        write(render(), "05_dish_into_oven");
        dummy->setX(work.x);
        dummy->setY(work.y);
        hide("turkey_dish_dummy");
        hand->setVisible(false);
        // Shown before the strip is taken, so that the raw turkey and its plate are in the oven
        // while the door moves. Step 9 swaps raw for cooked in the same clip.
        show("oven/door/turkey_oven/raw");
        show("oven/door/turkey_oven/plate");
        const int last = lastFrame("oven/door");
        strip("06_door_strip", "oven/door", {1, 7, 13, 14, 19, pause, pause + 1, pause + 7, 37, 38, 44, last},
              {0, 140, 210, 340});
        // Set outright, so that later pictures do not depend on where the strip left the door. The
        // button is treated the same way below.
        stopAt("oven/door", "end");
        strip("07_button_strip", "oven/button", {1, 2, 3}, {80, 150, 96, 96});
        stopAt("oven/button", "30min");
    
        // Steps 7 to 9: the pie is decorated.
        hand->setVisible(true);
        point("pie");
        write(render(), "08_oven_on_hand_at_pie");
        hand->setVisible(false);
        // pie and pie_dummy are shown in turn, never together, and so are cream and cream_dummy;
        // whoever shows one must hide the other.
        hide("pie");
        show("pie_dummy");
        show("pie_dummy/ornament");
        show("cream_dummy");
        hide("cream");
        strip("09_ornament_strip", "pie_dummy/ornament", {1, 6, 12, 18, 24, 30, 36, 42, 48}, {340, 200, 180, 210},
              {"cream_dummy/ornate"});
        strip("10_cream_flow_strip", "cream_dummy/ornate", {1, 5, 10, 15, 20, 25, 30}, {395, 210, 70, 170});
        // Frame 24 is halfway to 48, the last frame in the strip, so the decorating is seen under
        // way.
        stopAt("pie_dummy/ornament", 24);
        write(render(2), "11_decorating_2x");
    
        // Steps 9 to 11: the roast is done, the turkey comes out.
        hide("cream_dummy");
        show("cream");
        stopAt("pie_dummy/ornament", lastFrame("pie_dummy/ornament"));
        stopAt("oven/button", "done");
        hide("oven/door/turkey_oven/raw");
        show("oven/door/turkey_oven/cooked");
        hand->setVisible(true);
        point("oven/door");
        write(render(), "12_roast_done");
        stopAt("oven/door", "pause");
        write(render(), "13_oven_open_roast");
        // Hides the oven's whole turkey clip, plate included, as the turkey is now shown on its
        // own outside.
        hide("oven/door/turkey_oven");
        show("turkey");
        auto turkey = at<rt::DisplayObject>("turkey");
        // This place need not be given back: the clip is hidden after the picture and not shown
        // again.
        turkey->setX(520);
        turkey->setY(300);
        point("turkey_dish");
        write(render(), "14_turkey_carried");
        hide("turkey");
        // The dish has been hidden since step 1, so its turkey is changed to cooked before it
        // comes back into view.
        hide("turkey_dish/turkey/raw");
        show("turkey_dish/turkey/cooked");
        show("turkey_dish");
        hide("pie_dummy");
        show("pie");
        // pie has an ornament clip of its own, apart from the one in pie_dummy. It too must be put
        // on its last frame to show the finished decoration.
        show("pie/ornament");
        stopAt("pie/ornament", lastFrame("pie/ornament"));
        stopAt("oven/door", "end");
    
        // Steps 13 to 17: the platter is laid.
        show("turkey_done");
        show("turkey_done/plate");
        point("turkey_dish");
        write(render(), "15_plate_laid");
        hide("turkey_dish");
        // Each part appears on the platter as its counterpart on the table goes. "salad" hides
        // "salad", but "turkey" hides "turkey_cooked". The comparison goes through std::string
        // because two char pointers would be compared by address.
        for (const char* part : {"turkey", "salad", "oranges", "lemons"}) {
            show(std::string("turkey_done/") + part);
            hide(part == std::string("turkey") ? "turkey_cooked" : part);
        }
        hide("salad");
        hide("oranges");
        hide("lemons");
        show("arrow");
        hand->setVisible(false);
        write(render(), "16_dinner_served");
        write(render(2), "16_dinner_served_2x");
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: td_kitchen_gallery OUT_DIR\n");
        return 2;
    }
    // The scene is built inside the try as well, so a failure while setting it up is also printed
    // and ends with status 1. Wrong usage gives 2.
    try {
        Gallery g;
        g.out = argv[1];
        std::filesystem::create_directories(g.out);
        g.run();
        std::printf("kitchen pictures in %s\n", argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "td_kitchen_gallery: %s\n", e.what());
        return 1;
    }
    return 0;
}
