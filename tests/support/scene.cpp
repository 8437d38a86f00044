// The shared test fixture: what the machine alone gives, needing no layer
// above it.
#include "support/scene.hpp"

#include <fstream>
#include <iterator>
#include <random>

namespace zorvano::test {

TempFolder::TempFolder()
{
    std::random_device entropy;
    // The random number keeps tests that run at the same time apart. A repeated number would share
    // the folder, since create_directories accepts one that already exists.
    path = std::filesystem::temp_directory_path() / ("zorvano-test-" + std::to_string(entropy()));
    std::filesystem::create_directories(path);
}

TempFolder::~TempFolder()
{
    // With an error code the removal reports failure without throwing; an exception leaving a
    // destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string FileBytes(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>() };
}

void PutFile(const std::filesystem::path& file, std::string_view bytes)
{
    // Replaces any earlier content. The unnamed stream closes at the end of this statement, so the
    // bytes can be read back straight afterwards.
    std::ofstream(file, std::ios::binary) << bytes;
}

// Members are built in the header's order, host, machine, game, because each takes the one before
// it. The screen stays unprepared until BuildBoard.
Scene::Scene(HeadlessHost::Options options)
    : host(std::move(options))
    , machine(host)
    , game(machine)
{
}

std::string Scene::TextRow(int row) const
{
    std::string text;
    for (int column = 1; column <= TextColumns; ++column) {
        // Columns count from 1, and a negative result means no glyph matched.
        int character = machine.ReadTextCell(row, column);
        text += character < 0 ? '?' : static_cast<char>(character);
    }
    return text;
}

std::vector<Scene::Tone> Scene::Tones() const
{
    std::vector<Tone> tones;
    for (const SoundEvent& sound : host.Sounds()) {
        if (sound.kind == SoundEvent::Kind::Tone)
            tones.push_back({ sound.frequencyHz, sound.durationTicks });
    }
    return tones;
}

int Scene::Bells() const
{
    int bells = 0;
    for (const SoundEvent& sound : host.Sounds())
        bells += sound.kind == SoundEvent::Kind::Bell ? 1 : 0;
    return bells;
}

std::array<std::string, 14> BlankRows()
{
    std::array<std::string, 14> rows;
    rows.fill(std::string(23, 'B'));
    return rows;
}

} // namespace zorvano::test
