/*
 * Supplies the component types that template files in the tests can name, and a temporary asset
 * folder for each test. Write puts JSON below that folder, the resource search finds it there, and
 * the registrations map its type and field names to the members of the structs. The call-backs
 * then append what they see to one journal shared by the whole program, which the fixture's
 * constructor empties before each test.
 */
#include "templates/fixture.h"

#include <cstdlib>
#include <fstream>

#include "platform/engine/core/type_registry.h"
#include "platform/engine/resources.h"

namespace fixture {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void Probe::Awake() { Journal().push_back("Awake " + name() + " " + std::to_string(value)); }
void Probe::OnEnable() { Journal().push_back("OnEnable " + name()); }
void Probe::OnDestroy() { Journal().push_back("OnDestroy " + name()); }

// An empty handle shows as "-", and a comma follows each node, so nodes of kind Normal and Finish
// give "nodes=0,1,".
void Level::Awake() {
    std::string seen = "Awake level player=" + std::string(player ? player->name() : "-") + " nodes=";
    for (auto& n : nodes) seen += std::string(n ? std::to_string(static_cast<int>(n->kind)) : "-") + ",";
    seen += " probe=" + (probe ? std::to_string(probe->value) : std::string("-"));
    Journal().push_back(seen);
}

// The comma expression runs DeclareEnum while the program starts; the bool only carries the call.
// The names follow the order of Kind.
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

TemplatesTest::TemplatesTest() {
    (void)kindNames;
    // mkdtemp replaces the six X in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "handhold_templates_XXXXXX").string();
    assetRoot = mkdtemp(pattern.data());
    engine::resources::AddRoot(assetRoot.string());
    Journal().clear();
}

TemplatesTest::~TemplatesTest() { std::filesystem::remove_all(assetRoot); }

// Folders come first because a stream does not create them. An existing file is replaced, and the
// text is on disk on return.
void TemplatesTest::Write(const std::string& path, const std::string& text) {
    auto file = assetRoot / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

}  // namespace fixture
