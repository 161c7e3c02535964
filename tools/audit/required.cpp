/*
 * Builds two fixed lists of names, one of animations and one of sounds, from literals and counted
 * loops. Nothing is looked up or checked here, and each call returns a fresh vector. The loops
 * over levels 1 to 80 supply the bulk of both lists, so the two bounds have to change together
 * when the number of levels does.
 */
#include "required.h"

#include <cstdio>

namespace audit {

namespace {
// Pads to at least two digits, so 5 gives 05 and 80 stays 80; the pose names below rely on the
// leading zero.
std::string Two(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}
}  // namespace

std::vector<RequiredAnimation> RequiredAnimations() {
    std::vector<RequiredAnimation> out;
    const std::string head = "Skeletons/head";
    for (const char* n : {"z-04-be", "z-04-up-left", "z-04-down-left", "z-04-up-right", "z-04-down-right"})
        out.push_back({head, n, "head following the dragged hand"});
    for (const char* n : {"z-lose-max3", "z-lose-max4"}) out.push_back({head, n, "stretch warning"});
    for (const char* n : {"z-lose1", "z-lose2"}) out.push_back({head, n, "trap touched"});
    for (int k = 1; k <= 4; ++k) out.push_back({head, "z-roi" + std::to_string(k), "falling face"});
    for (int k = 1; k <= 3; ++k) out.push_back({head, "z-win" + std::to_string(k), "goal reached"});
    // Level 7 asks for z-07-1-win and z-07-1-lose, while its reason text keeps the plain 7.
    for (int level = 1; level <= 80; ++level) {
        out.push_back({"Skeletons/pose", "z-" + Two(level) + "-1-win", "win pose of level " + std::to_string(level)});
        out.push_back({"Skeletons/pose", "z-" + Two(level) + "-1-lose", "lose pose of level " + std::to_string(level)});
    }
    out.push_back({"Skeletons/node_highlight", "anim", "landing candidate"});
    out.push_back({"Skeletons/hand_highlight", "anim", "hand landed"});
    out.push_back({"Skeletons/impact", "animation", "trap contact"});
    out.push_back({"Skeletons/hint_hand", "click", "hint"});
    out.push_back({"Skeletons/hint_hand", "move", "hint"});
    return out;
}

std::vector<std::string> RequiredSounds() {
    std::vector<std::string> out = {"sfx_button",         "sfx_ui_select",
                                    "sfx_hint",           "sfx_win",
                                    "sfx_win_pop_up",     "sfx_win_sound",
                                    "sfx_fail_sound",     "sfx_Trap_lvl2",
                                    "sfx_lose_lvl8",      "sfx_lose_lvl9",
                                    "sfx_bomb",           "sfx_tay_co_gian",
                                    "sfx_keo_tay_dau_2",  "sfx_nam_vao_o_tron_hinh_ban_tay",
                                    "sfx_roi_xuong_dich", "sfx_eat_item",
                                    "sfx_cong_tac",       "music_play",
                                    "music_menu",         "music_level_select"};
    for (int k = 1; k <= 2; ++k) out.push_back("sfx_dau_khi_cham_gai_" + std::to_string(k));
    for (int k = 1; k <= 3; ++k) out.push_back("sfx_khi_win_" + std::to_string(k));
    for (int k = 1; k <= 4; ++k) {
        out.push_back("voice_win_" + std::to_string(k));
        out.push_back("voice_lose_" + std::to_string(k));
    }
    // The number is not padded here, unlike in the pose names: level 7 gives sfx_win_lvl7. The
    // lose names of levels 8 and 9 also stand in the opening list, so the result holds those two
    // twice.
    for (int level = 1; level <= 80; ++level) {
        out.push_back("sfx_win_lvl" + std::to_string(level));
        out.push_back("sfx_lose_lvl" + std::to_string(level));
    }
    return out;
}

}  // namespace audit
