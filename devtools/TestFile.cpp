/*
 * Chooses its text by whether the file already exists, then replaces it; the old contents are
 * never read.
 */
#include "devtools/TestFile.h"

#include "engine/Files.h"
#include "engine/Log.h"

void TestFile::Start() {
  const std::string path = engine::Files::Join(engine::Paths::PersistentDataPath(), "TestText.dat");
  const char* text = engine::Files::Exists(path) ? "This is second time" : "Hello and Welcome";
  if (!engine::Files::WriteAtomic(path, text)) engine::Log::Error("TestFile: " + path + " could not be written");
}
