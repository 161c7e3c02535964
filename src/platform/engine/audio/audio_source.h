#pragma once
// A component that plays clips: one clip of its own (music, a loop) and any
// number of one-shot effects over it, all at the source's volume.
#include <memory>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/core/object.h"

namespace engine {

class AudioSource : public Component {
public:
    // Template fields, read again every frame: a tween may fade `volume`.
    std::shared_ptr<AudioClip> clip;  // "clip": a resource path in templates
    float volume = 1;                 // "volume", 0 to 1
    bool loop = false;                // "loop": the clip starts again at its end
    bool playOnAwake = true;          // "playOnAwake": Play when enabled
    bool mute = false;                // "mute": plays on, unheard

    // Starts `clip` from its beginning (again, when it is playing). On a
    // paused source, resumes what was paused instead.
    void Play();
    // Stops everything the source plays, one-shots included.
    void Stop();
    // Holds everything the source plays where it is, until Play or UnPause.
    void Pause();
    void UnPause();
    // Plays `oneShotClip` once, over whatever the source plays, at `volume` *
    // `volumeScale`; the source's clip is left alone. Nothing for a null clip.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShotClip, float volumeScale = 1);

    // Something of this source is sounding (held by Audio::PauseAll counts).
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the source's own clip, 0 when it does not play.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
