#include "analysis/translation_passes.h"

#include "shell/text.h"

namespace analysis {

// The passes arrive with the language analysis; until then they find no reply.
void TransInputUsingTF(Ai& ai) {
  ai.pipeline.ToPrint.clear();
  ai.pipeline.ReplyQuality = 0;
}

void ThirdPassTF(Ai&) {}

int RQFromTag(Ai& ai, int replyQuality) {
  const std::string& tags = ai.brain.FromTFTags;
  const std::size_t at = tags.find("<rq:");
  if (at == std::string::npos || at + 4 >= tags.size()) return replyQuality;
  const char digit = tags[at + 4];
  return digit >= '0' && digit <= '9' ? digit - '0' : replyQuality;
}

// Until the tag expansion is built the reply goes on with its tags as they stand.
void PRTags(Ai& ai) { ai.pipeline.ToPrint = ai.shell.MiscVar; }

}  // namespace analysis
