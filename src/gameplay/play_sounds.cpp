/*
 * Holds the shared sound list and hands any such list to the sound manager for decoding ahead of
 * use. The moment of each entry travels along as its priority.
 */
#include "gameplay/play_sounds.h"

#include "shell/audio/sound_manager.h"

const std::vector<PlaySound>& CommonPlaySounds() {
    // Built on the first call and kept, so the returned reference stays valid. The names must
    // match those the gameplay code plays, such as "sfx_khi_win_1", which CheckWin puts together
    // from a number.
    static const std::vector<PlaySound> sounds = {
        {"sfx_tay_co_gian", PlayMoment::Drag},         {"sfx_nam_vao_o_tron_hinh_ban_tay", PlayMoment::Landing},
        {"sfx_keo_tay_dau_2", PlayMoment::Stretch},    {"sfx_dau_khi_cham_gai_1", PlayMoment::Touch},
        {"sfx_dau_khi_cham_gai_2", PlayMoment::Touch}, {"sfx_eat_item", PlayMoment::Touch},
        {"sfx_cong_tac", PlayMoment::Touch},           {"sfx_bomb", PlayMoment::Touch},
        {"sfx_roi_xuong_dich", PlayMoment::Fall},      {"sfx_fail_sound", PlayMoment::Outcome},
        {"sfx_khi_win_1", PlayMoment::Outcome},        {"sfx_khi_win_2", PlayMoment::Outcome},
        {"sfx_khi_win_3", PlayMoment::Outcome},        {"sfx_win_sound", PlayMoment::Ending},
        {"sfx_win_pop_up", PlayMoment::Ending},        {"sfx_win", PlayMoment::Ending},
        {"sfx_coins_land", PlayMoment::Ending},
    };
    return sounds;
}

void PreloadPlaySounds(const std::vector<PlaySound>& sounds) {
    SoundManager* manager = SoundManager::Instance();
    // The enum's numeric order is the priority, so reordering PlayMoment changes what is decoded
    // first.
    for (const PlaySound& s : sounds) manager->PreloadSoundEffect(s.name, static_cast<int>(s.moment));
}
