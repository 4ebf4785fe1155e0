// Registers of the pipeline area.
#pragma once

namespace pipeline {

struct PipelineRegisters {};

}  // namespace pipeline
