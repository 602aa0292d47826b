#pragma once
// The two key-colour menu items: the transparent key (Logo menu) and the
// colour of a 1-bit picture ("QNDL setup" menu). Each asks through the
// one-line prompt, keeps the answer in the shared state, saves it at once and
// shows it in the item's caption; a cancelled prompt changes nothing. The
// rules themselves are in keycolours.h.
struct LinkContext;

class KeyColourMenus
{
public:
    explicit KeyColourMenus(LinkContext &ctx);

    // Connects mnu_Transparent and mnu_set_1bit_color.
    void connectControls();

    void mnu_Transparent_Click();
    void mnu_set_1bit_color_Click();

private:
    LinkContext &ctx_;
};
