# Read by ctest after the test program's list of tests: the program's
# longest tests start first, longest first. A fresh build has no times of
# its own yet (ctest's cost data in the build folder), so ctest starts the
# tests in the order they are listed, and one of these starting late kept a
# core busy alone for minutes under qemu and the sanitizers. The costs are
# about their seconds in the slowest of those builds; a name not in the
# build is passed over. The tests defined in CMake files carry their COST there.
set_tests_properties(PictureHash.EveryFrameOfTheScriptsHashesItsPictures PROPERTIES COST 120)
set_tests_properties(Resume.EverySuspendPointGoesOnAsWithoutABreak PROPERTIES COST 25)
set_tests_properties(HostCore.RunAheadChangesNothingTheGameComputes PROPERTIES COST 20)
set_tests_properties(HostCore.RunAheadShowsTheFrameNFramesOnWhileTheInputHolds PROPERTIES COST 17)
set_tests_properties(Replay.SeeksStepsAndStageJumpsLandOnTheSimulatorsFrames PROPERTIES COST 10)
set_tests_properties(ArtFiles.GeneratorReproducesTheCommittedFiles PROPERTIES COST 8)
set_tests_properties(Scripts/GoldenTrace.ReplayGivesTheStoredTrace/play_full_game PROPERTIES COST 8)
set_tests_properties(ReplayMatchesSim.TheProjectsScripts PROPERTIES COST 6)
set_tests_properties(PlayFullGame.ReplayedScriptPlaysEveryStageToTheCreditsAndTheTitle PROPERTIES COST 5)
