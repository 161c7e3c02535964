#pragma once
// A small skeleton used across the skeleton tests: a body with a head on top,
// two slots, and a few animations with exact key times.
//
//   root -> body (y 1) -> head (y 0.5)
//   slots: body (torso), face (face_normal, orange), setup order body, face
inline constexpr const char* kPuppetJson = R"({
  "name": "puppet",
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 1},
    {"name": "head", "parent": "body", "y": 0.5}
  ],
  "slots": [
    {"name": "body", "bone": "body", "attachment": "torso"},
    {"name": "face", "bone": "head", "attachment": "face_normal", "color": "#ff8000"}
  ],
  "attachments": {
    "body": {"torso": {"image": "Character/body", "width": 1, "height": 2}},
    "face": {
      "face_normal": {"image": "Character/face_normal", "width": 1.2, "height": 1.2},
      "face_happy":  {"image": "Character/face_happy", "x": 0.1, "rotation": 90, "width": 1.2, "height": 0.6}
    }
  },
  "animations": {
    "nod": {
      "bones": {"head": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 20}, {"time": 1, "angle": 0}]}}
    },
    "cheer": {
      "duration": 1.5,
      "bones": {
        "body": {
          "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 0, "y": 1}],
          "scale":     [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 2, "y": 0.5}]
        }
      },
      "slots": {
        "face": {
          "attachment": [{"time": 0.25, "name": "face_happy"}, {"time": 1, "name": null}],
          "color":      [{"time": 0, "color": "#ffffffff"}, {"time": 1, "color": "#00000000"}]
        }
      },
      "drawOrder": [{"time": 0.5, "order": ["face", "body"]}]
    },
    "blink": {
      "slots": {"face": {"attachment": [{"time": 0, "name": "face_happy"}, {"time": 0.25, "name": "face_normal"}]}}
    }
  }
})";
