// Checks that every animation and sound the game can ask for exists:
//   asset_audit --assets DIR --generated DIR --src DIR [--levels DIR]
// Names come from the game's fixed lists (required.cpp), from string literals
// in the code (src/) and from the level templates; every skeleton file is
// also checked for consistency (bones, slots, attachment images, keys).
// Prints one line per problem, naming it, and exits 1 if there is any.
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/resources.h"
#include "required.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Assets are asked for without an extension, and a file with any one of these satisfies the
// request.
const std::vector<std::string> kSoundExt = {".wav", ".ogg", ".mp3"};
const std::vector<std::string> kImageExt = {".svg", ".png"};
// A template string is taken for an image path only if it starts with one of these, so images in a
// new folder go unchecked until it is added here. No entry is the start of another, so a path
// matches at most once.
const std::vector<std::string> kImageFolders = {"Character/", "Nodes/",    "Effects/", "Materials/", "Backgrounds/",
                                                "UI/",        "Tutorial/", "Items/",   "Props/"};
// Curve names a bone key may use; a key with no "curve" passes.
const std::set<std::string> kCurves = {"linear",      "stepped",     "in-quad", "out-quad",
                                       "in-out-quad", "in-out-sine", "out-back"};

// Gathers the findings of the whole run. Nothing stops at the first problem, so one run lists them
// all. The scans of code and templates look names up in allAnimations, which fills only as
// skeletons are loaded, so those have to come first.
struct Audit {
    std::vector<std::string> problems;
    // Also holds a null value for a file that was missing or unreadable, which keeps that problem
    // from being reported at each later use.
    std::map<std::string, Json> skeletons;  // resource path -> file
    std::set<std::string> allAnimations;    // over every skeleton file
    // Names asked for, whether found or not. Being sets, they count a sound used in three places
    // once, though if it is missing each place gets its own problem line.
    std::set<std::string> soundsChecked, imagesChecked, animationsChecked;

    void Problem(const std::string& p) { problems.push_back(p); }

    void NeedSound(const std::string& name, const std::string& where) {
        soundsChecked.insert(name);
        if (!engine::resources::Find("Sounds/" + name, kSoundExt))
            Problem("missing sound: Sounds/" + name + " (" + where + ")");
    }

    void NeedImage(const std::string& path, const std::string& where) {
        imagesChecked.insert(path);
        if (!engine::resources::Find(path, kImageExt)) Problem("missing image: " + path + " (" + where + ")");
    }

    // Loads and checks a skeleton at its first request and answers later ones from the map. The
    // pointer stays valid while other skeletons are added, since a std::map does not move its
    // entries.
    const Json* Skeleton(const std::string& path, const std::string& where) {
        auto it = skeletons.find(path);
        if (it != skeletons.end()) return &it->second;
        auto file = engine::resources::Find(path, {".json"});
        if (!file) {
            Problem("missing skeleton: " + path + " (" + where + ")");
            skeletons[path] = Json();
            return nullptr;
        }
        // With exceptions turned off, bad JSON comes back as a discarded value. A file that cannot
        // be read becomes empty text, which fails to parse in the same way.
        Json j = Json::parse(engine::resources::ReadText(*file).value_or(""), nullptr, false);
        // Valid JSON of another kind, such as a list, is refused too, because value() in
        // CheckSkeleton throws on anything but an object.
        if (j.is_discarded() || !j.is_object()) {
            Problem("unreadable skeleton: " + *file + " is not a JSON object");
            j = Json();
        } else {
            CheckSkeleton(path, j);
        }
        skeletons[path] = j;
        return j.is_null() ? nullptr : &skeletons[path];
    }

    void NeedAnimation(const std::string& skeleton, const std::string& name, const std::string& where) {
        animationsChecked.insert(skeleton + ":" + name);
        const Json* s = Skeleton(skeleton, where);
        // contains() has to come first: operator[] on a const object must not be given a key that
        // is absent.
        if (s && !(s->contains("animations") && (*s)["animations"].contains(name)))
            Problem("missing animation: \"" + name + "\" in " + skeleton + " (" + where + ")");
    }

    // Bones, slots, attachments and every key of every animation refer to
    // things that exist.
    void CheckSkeleton(const std::string& path, const Json& s) {
        // Filled in file order, bones before slots, since slots are checked against bones and the
        // timelines further down against both.
        std::set<std::string> bones, slots;
        for (const auto& b : s.value("bones", Json::array())) {
            // A parent has to be listed earlier. The bone's own name goes in after the test, so a
            // bone that names itself as parent is reported as well.
            std::string name = b.value("name", "");
            if (b.contains("parent") && !bones.count(b["parent"].get<std::string>()))
                Problem(path + ": bone \"" + name + "\" comes before its parent");
            bones.insert(name);
        }
        // Keyed by slot name, then by attachment name.
        const Json attachments = s.value("attachments", Json::object());
        for (const auto& sl : s.value("slots", Json::array())) {
            std::string name = sl.value("name", "");
            slots.insert(name);
            if (!bones.count(sl.value("bone", ""))) Problem(path + ": slot \"" + name + "\" has no bone");
            // A slot whose attachment is absent or null starts empty and is accepted.
            if (sl.contains("attachment") && sl["attachment"].is_string() &&
                !(attachments.contains(name) && attachments[name].contains(sl["attachment"].get<std::string>())))
                Problem(path + ": slot \"" + name + "\" starts with an attachment it does not have");
        }
        for (auto slot = attachments.begin(); slot != attachments.end(); ++slot)
            for (auto a = slot->begin(); a != slot->end(); ++a)
                NeedImage(a->value("image", ""), path + " attachment " + slot.key() + "/" + a.key());
        // Kept in a named object because begin() and end() must come from the same one, and
        // value() returns a new copy at each call.
        const Json animations = s.value("animations", Json::object());
        for (auto anim = animations.begin(); anim != animations.end(); ++anim) {
            // One pool for all skeletons: a name found in code or a template does not say which
            // skeleton it is meant for.
            allAnimations.insert(anim.key());
            const std::string at = path + " animation \"" + anim.key() + "\"";
            const Json boneTimelines = anim->value("bones", Json::object());
            for (auto b = boneTimelines.begin(); b != boneTimelines.end(); ++b) {
                if (!bones.count(b.key())) Problem(at + ": no bone \"" + b.key() + "\"");
                for (auto tl = b->begin(); tl != b->end(); ++tl)
                    for (const auto& key : *tl)
                        if (key.contains("curve") && !kCurves.count(key["curve"].get<std::string>()))
                            Problem(at + ": unknown curve \"" + key["curve"].get<std::string>() + "\"");
            }
            const Json slotTimelines = anim->value("slots", Json::object());
            for (auto sl = slotTimelines.begin(); sl != slotTimelines.end(); ++sl) {
                if (!slots.count(sl.key())) Problem(at + ": no slot \"" + sl.key() + "\"");
                // A key whose name is null shows no attachment and has nothing to look up.
                for (const auto& key : sl->value("attachment", Json::array()))
                    if (key["name"].is_string() && !(attachments.contains(sl.key()) &&
                                                     attachments[sl.key()].contains(key["name"].get<std::string>())))
                        Problem(at + ": slot \"" + sl.key() + "\" has no attachment \"" +
                                key["name"].get<std::string>() + "\"");
            }
            for (const auto& d : anim->value("drawOrder", Json::array())) {
                // Comparing sets finds missing and unknown slots but not repeats: with slots a and
                // b, the order a, b, a gives the same set, and only its size of 3 against 2 gives
                // it away.
                std::set<std::string> order(d["order"].begin(), d["order"].end());
                if (order != slots || d["order"].size() != slots.size())
                    Problem(at + ": a draw order does not list every slot once");
            }
        }
    }
};

// Returns the word after the first occurrence of the flag. A flag that stands last has no value,
// so the fallback is used; unknown flags are ignored.
std::string Arg(int argc, char** argv, const std::string& flag, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == flag) return argv[i + 1];
    return fallback;
}

// Tells a name that is only the start of a longer one, such as "sfx_hit_" or "sfx_lvl", which
// cannot be looked up as a file. The string must not be empty, because back() is called on it;
// both callers pass names that begin with "sfx_".
bool IsPrefix(const std::string& s) {
    return s.back() == '_' || (s.size() > 3 && s.compare(s.size() - 3, 3, "lvl") == 0);
}

// String literals of the code that name sounds or animations.
void ScanCode(Audit& a, const fs::path& src, const std::set<std::string>& required) {
    // Each pattern includes both quotes, so only a literal made up entirely of the allowed
    // characters matches; "sfx_a.wav" does not.
    static const std::regex sfx("\"(sfx_[A-Za-z0-9_]*)\""), anim("\"(z-[A-Za-z0-9-]*)\""),
        soundPath("\"Sounds/([A-Za-z0-9_]+)\"");
    std::error_code ec;
    if (!fs::is_directory(src, ec)) return;
    for (const auto& e : fs::recursive_directory_iterator(src, ec)) {
        if (!e.is_regular_file()) continue;
        auto text = engine::resources::ReadText(e.path().string());
        if (!text) continue;
        int line = 1;
        size_t from = 0;
        // A last line without a newline runs to the end of the text; `from` then passes the size
        // and ends the loop.
        while (from < text->size()) {
            size_t end = text->find('\n', from);
            if (end == std::string::npos) end = text->size();
            std::string l = text->substr(from, end - from);
            std::string where = fs::relative(e.path(), src.parent_path(), ec).string() + ":" + std::to_string(line);
            // A default-constructed iterator marks the end of the matches. The iterator points
            // into `l`, which therefore has to outlive the loop.
            for (std::sregex_iterator m(l.begin(), l.end(), sfx), stop; m != stop; ++m)
                if (!IsPrefix((*m)[1])) a.NeedSound((*m)[1], where);
            for (std::sregex_iterator m(l.begin(), l.end(), soundPath), stop; m != stop; ++m)
                a.NeedSound((*m)[1], where);
            for (std::sregex_iterator m(l.begin(), l.end(), anim), stop; m != stop; ++m) {
                std::string n = (*m)[1];
                // A literal may be the first part of a required name: with "z-walk-left" required,
                // "z-walk-" is accepted. An equal name does not count as a prefix and must be in a
                // skeleton.
                bool prefixOfRequired = false;
                for (const auto& r : required)
                    if (r.size() > n.size() && r.compare(0, n.size(), n) == 0) prefixOfRequired = true;
                if (!a.allAnimations.count(n) && !prefixOfRequired)
                    a.Problem("missing animation: \"" + n + "\" in any skeleton (" + where + ")");
            }
            from = end + 1;
            ++line;
        }
    }
}

// Every string of a level template that names a sound, a skeleton, an image or
// an animation.
void ScanTemplate(Audit& a, const Json& v, const std::string& key, const std::string& where) {
    // Object members are visited under their own key, while list elements keep the key of the
    // list, so every string in {"anims": ["a", "b"]} is judged as belonging to "anims".
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) ScanTemplate(a, *it, it.key(), where);
    } else if (v.is_array()) {
        for (const auto& e : v) ScanTemplate(a, e, key, where);
    } else if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // Lower case lets "idleAnim" and "AnimationName" both match "anim" below.
        std::string lowerKey = key;
        for (auto& c : lowerKey) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string at = where + " field \"" + key + "\"";
        // The first branch that fits decides, so a value starting with "sfx_" is checked as a
        // sound even in an animation field. "Sounds/" is cut off, 7 characters, because NeedSound
        // puts it back.
        if (s.rfind("sfx_", 0) == 0 && !IsPrefix(s))
            a.NeedSound(s, at);
        else if (s.rfind("Sounds/", 0) == 0)
            a.NeedSound(s.substr(7), at);
        else if (s.rfind("Skeletons/", 0) == 0)
            a.Skeleton(s, at);
        else if (lowerKey.find("anim") != std::string::npos && !s.empty() && !a.allAnimations.count(s))
            a.Problem("missing animation: \"" + s + "\" in any skeleton (" + at + ")");
        else
            for (const auto& folder : kImageFolders)
                if (s.rfind(folder, 0) == 0) a.NeedImage(s, at);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string assets = Arg(argc, argv, "--assets", "assets");
    const std::string generated = Arg(argc, argv, "--generated", "");
    const std::string src = Arg(argc, argv, "--src", "src");
    // The fallback follows --assets: with "--assets data" the templates are read from data/Levels.
    const std::string levels = Arg(argc, argv, "--levels", assets + "/Levels");
    engine::resources::AddRoot(assets);
    if (!generated.empty()) engine::resources::AddRoot(generated);  // searched first

    Audit a;
    // Every skeleton file first, so that names found anywhere can be matched.
    std::error_code ec;
    // The folder only supplies the names; Skeleton() finds each file through the resource roots.
    // The extension is dropped so that the map keys equal the paths used elsewhere.
    for (const auto& e : fs::directory_iterator(fs::path(assets) / "Skeletons", ec))
        if (e.path().extension() == ".json") a.Skeleton("Skeletons/" + e.path().stem().string(), "assets/Skeletons");

    // The bare names, without their skeletons, serve ScanCode as the list of what a literal may be
    // the beginning of.
    std::set<std::string> requiredNames;
    for (const auto& r : audit::RequiredAnimations()) {
        a.NeedAnimation(r.skeleton, r.name, r.why);
        requiredNames.insert(r.name);
    }
    for (const auto& s : audit::RequiredSounds()) a.NeedSound(s, "played by the game");

    ScanCode(a, src, requiredNames);
    // If the folder cannot be opened, the error goes to `ec` and the loop does not run.
    for (const auto& e : fs::recursive_directory_iterator(levels, ec)) {
        if (e.path().extension() != ".json") continue;
        auto text = engine::resources::ReadText(e.path().string());
        // A template that cannot be read turns into empty text and is reported as invalid JSON;
        // the remaining templates are still scanned.
        Json j = Json::parse(text.value_or(""), nullptr, false);
        if (j.is_discarded()) {
            a.Problem("unreadable template: " + e.path().string() + " is not valid JSON");
            continue;
        }
        // The key starts out empty and takes a value at the first object member.
        ScanTemplate(a, j, "", e.path().filename().string());
    }

    for (const auto& p : a.problems) std::printf("%s\n", p.c_str());
    if (!a.problems.empty()) {
        std::printf("asset audit: %zu problems\n", a.problems.size());
        return 1;
    }
    // Reached only with no problems, so everything counted here was found.
    std::printf("asset audit: %zu animations, %zu sounds, %zu images and %zu skeleton files present\n",
                a.animationsChecked.size(), a.soundsChecked.size(), a.imagesChecked.size(), a.skeletons.size());
    return 0;
}
