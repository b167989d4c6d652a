// The game's event: clones share the data object; the text form.
#include <gtest/gtest.h>

#include "game/customEvents/CustomEvent.hpp"
#include "runtime/events/EventDispatcher.hpp"

using game::CustomEvent;

namespace {

TEST(CustomEvent, CloneSharesTheDataObjectAndKeepsTheFlags) {
    CustomEvent e(CustomEvent::ROLL_OUT, game::emptyData(), true, false);
    auto copy = e.clone();
    auto* c = dynamic_cast<CustomEvent*>(copy.get());
    ASSERT_NE(c, nullptr);
    // The shared pointers are compared, not the contents, so the write of "seen" through the copy
    // must show up when read through the original.
    EXPECT_EQ(c->dataObj, e.dataObj);
    (*c->dataObj)["seen"] = "yes";
    EXPECT_EQ(e.dataObj->at("seen"), "yes");
    EXPECT_EQ(c->type(), "roll_out");
    EXPECT_TRUE(c->bubbles());
    EXPECT_FALSE(c->cancelable());
}

TEST(CustomEvent, TextFormNamesDataTypeAndFlagsInOrder) {
    // Both flags are left out here, so the expected text also fixes their defaults as false.
    CustomEvent e(CustomEvent::CURSOR_HIDE, game::emptyData());
    EXPECT_EQ(e.toString(), "[CustomEvent dataObj=[object Object] type=\"cursorHide\" bubbles=false cancelable=false]");
}

TEST(CustomEvent, RedispatchedEventIsACloneWithTheSameData) {
    struct Keep : rt::Receiver {
        std::vector<std::shared_ptr<game::DataObject>> data;
        void on(CustomEvent& e) { data.push_back(e.dataObj); }
    } keep;
    rt::EventDispatcher d;
    // The listener is given a pointer to keep, which is declared before the dispatcher and
    // therefore outlives it.
    d.addEventListener("emote", rt::Handler(&keep, &Keep::on));
    CustomEvent e(CustomEvent::EMOTE, game::emptyData());
    d.dispatchEvent(e);
    d.dispatchEvent(e);
    ASSERT_EQ(keep.data.size(), 2u);
    // Equal pointers for both dispatches show that neither one made its own data object.
    EXPECT_EQ(keep.data[0], keep.data[1]);
}

}  // namespace
