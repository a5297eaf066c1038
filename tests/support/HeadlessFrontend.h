// Starts the SDL front end headless on a test's engine, for suites that draw
// (header only: the support library itself does not link the front end).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <frontend/SdlFrontend.h>

inline ::testing::AssertionResult StartHeadless(frontend::SdlFrontend& front, engine::Engine& engine) {
  frontend::FrontendConfig config;
  config.headless = true;
  config.assetsDir = PW_ASSETS_DIR;
  std::string error;
  if (!front.Init(config, error)) return ::testing::AssertionFailure() << error;
  front.Attach(engine);
  return ::testing::AssertionSuccess();
}
