/*
 * Builds the list of a folder's levels and writes it only when no file was refused and there is at
 * least one to list.
 */
#include "app/PackCommand.h"

#include <ostream>

#include "data/LevelPack.h"
#include "platform/Files.h"

int RunPack(const PackOptions& options, std::ostream& out, std::ostream& err) {
  std::string error;
  const LevelPack pack = PackLevelFolder(options.folder, error);
  if (!error.empty()) {
    err << "cubeshift pack: " << error << "\n";
    return kPackBadArguments;
  }
  // Notes do not stop the run; only the refused entries below do.
  for (const std::string& note : pack.notes) err << "cubeshift pack: " << note << "\n";
  if (!pack.refused.empty()) {
    // All the reasons are printed before giving up, so one run shows everything there is to put
    // right.
    for (const std::string& why : pack.refused) err << "cubeshift pack: refused " << why << "\n";
    err << "cubeshift pack: " << pack.refused.size() << " refused; the list is not written\n";
    return kPackRefused;
  }
  if (pack.names.empty()) {
    err << "cubeshift pack: no level files (NAME.gamesave) in " << (std::filesystem::path(options.folder) / "levels").string()
        << "; the list is not written\n";
    return kPackRefused;
  }
  const std::filesystem::path list = std::filesystem::path(options.folder) / "GetAllFiles.php";
  // The last step that can fail, so the levels are reported as listed only once the file is
  // written.
  if (!engine::WriteFileAtomic(list, pack.listing, &error)) {
    err << "cubeshift pack: cannot write " << list.string() << ": " << error << "\n";
    return kPackBadArguments;
  }
  for (size_t i = 0; i < pack.names.size(); ++i) out << "level " << i + 1 << ": " << pack.names[i] << "\n";
  out << "wrote " << list.string() << " listing " << pack.names.size() << " levels\n";
  return kPackWritten;
}
