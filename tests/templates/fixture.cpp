#include "templates/fixture.h"

#include <cstdlib>
#include <fstream>

#include "platform/engine/resources.h"
#include "platform/engine/core/type_registry.h"

namespace fixture {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void Probe::Awake() {
    Journal().push_back("Awake " + name() + " " + std::to_string(value));
}
void Probe::OnEnable() {
    Journal().push_back("OnEnable " + name());
}
void Probe::OnDestroy() {
    Journal().push_back("OnDestroy " + name());
}

void Level::Awake() {
    std::string seen =
        "Awake level player=" + std::string(player ? player->name() : "-") + " nodes=";
    for (auto& n : nodes)
        seen += std::string(n ? std::to_string(static_cast<int>(n->kind)) : "-") + ",";
    seen += " probe=" + (probe ? std::to_string(probe->value) : std::string("-"));
    Journal().push_back(seen);
}

static const bool kindNames = (engine::DeclareEnum<Kind>({"Normal", "Finish", "Locked"}), true);

HH_COMPONENT(Probe, "FixtureProbe",
             .Field("value", &Probe::value)
                 .Field("weight", &Probe::weight)
                 .Field("flag", &Probe::flag)
                 .Field("label", &Probe::label)
                 .Field("offset", &Probe::offset)
                 .Field("point", &Probe::point)
                 .Field("tint", &Probe::tint)
                 .Field("kind", &Probe::kind)
                 .Field("numbers", &Probe::numbers)
                 .Field("target", &Probe::target)
                 .Field("partner", &Probe::partner));

HH_COMPONENT(Node, "FixtureNode",
             .Field("kind", &Node::kind)
                 .Field("radius", &Node::radius)
                 .Field("highlight", &Node::highlight)
                 .Field("probe", &Node::probe));

HH_COMPONENT(Level, "FixtureLevel",
             .Field("player", &Level::player, engine::Required)
                 .Field("nodes", &Level::nodes)
                 .Field("finish", &Level::finish)
                 .Field("probe", &Level::probe)
                 .Field("finishPos", &Level::finishPos));

namespace {
void Collect(engine::log::Level level, const std::string& line, void* user) {
    auto* test =
        static_cast<std::pair<std::vector<std::string>*, std::vector<std::string>*>*>(user);
    if (level == engine::log::Level::Error) test->first->push_back(line);
    if (level == engine::log::Level::Warning) test->second->push_back(line);
}
std::pair<std::vector<std::string>*, std::vector<std::string>*> g_sinkTarget;
}  // namespace

TemplatesTest::TemplatesTest() {
    (void)kindNames;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "handhold_templates_XXXXXX").string();
    root = mkdtemp(pattern.data());
    engine::resources::AddRoot(root.string());
    g_sinkTarget = {&errors, &warnings};
    engine::log::SetTestSink(Collect, &g_sinkTarget);
    Journal().clear();
}

TemplatesTest::~TemplatesTest() {
    engine::log::SetTestSink(nullptr, nullptr);
    std::filesystem::remove_all(root);
}

void TemplatesTest::Write(const std::string& path, const std::string& text) {
    auto file = root / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

}  // namespace fixture
