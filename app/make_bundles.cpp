// make_bundles: builds the asset bundles, the manifest and the version lists
// of a content folder (docs/bundles.md). The player's packaged content, the
// tests and a content server all use what it writes.

#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "core/content/BundleBuilder.h"
#include "core/content/BundleFiles.h"

int main(int argc, char** argv) {
    CLI::App app{"Builds asset bundles and version lists from a content folder"};
    game::BundleBuildDef def;
    std::string content;
    std::string output;
    std::string keyFile;
    app.add_option("--content", content, "content folder")->required();
    app.add_option("--out", output, "output folder (bundles, manifest.json, ver, vercdn)")->required();
    app.add_option("--version", def.version, "version number of the lists")->check(CLI::NonNegativeNumber);
    app.add_option("--sign-key", keyFile, "PEM Ed25519 private key: writes vercdn.sig");
    CLI11_PARSE(app, argc, argv);

    def.content = content;
    def.output = output;
    if (!keyFile.empty()) {
        auto key = game::BundleFiles::ReadText(keyFile);
        if (!key) {
            std::cerr << "make_bundles: cannot read the key " << keyFile << "\n";
            return 1;
        }
        def.signingKeyPem = *key;
    }
    const game::BundleBuildResult result = game::BundleBuilder::Build(def);
    if (!result.ok) {
        std::cerr << "make_bundles: " << result.error << "\n";
        return 1;
    }
    std::cout << "make_bundles: " << result.list.files.size() << " files, version " << result.list.version << " in "
              << output << "\n";
    return 0;
}
