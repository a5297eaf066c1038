pw_add_test(ad_tests ${CMAKE_CURRENT_LIST_DIR}/AdManagerTest.cpp LIBS play_harness)
pw_add_test(local_ads_tests ${CMAKE_CURRENT_LIST_DIR}/LocalAdsTest.cpp LIBS game)
pw_add_test(video_reward_tests ${CMAKE_CURRENT_LIST_DIR}/VideoRewardsTest.cpp LIBS game test_support)
