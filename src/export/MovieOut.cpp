#include "export/MovieOut.h"

#include "base/kxRunProgram.h"
#include "base/PrivateFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

std::string kxMovieOutPlan::FramePath(int number) const
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.png", number);
    return frameDir + "/" + name;
}

std::string kxMovieOutPlan::FramePattern() const { return frameDir + "/frame_%05d.png"; }

kxMovieOutPlan kxPlanMovieOut(const std::string& moviePath)
{
    kxMovieOutPlan plan;
    plan.moviePath = moviePath;
    fs::path p(moviePath);
    plan.frameDir = (p.parent_path() / (p.stem().string() + "_frames")).string();
    return plan;
}

std::string kxFindOnPath(const std::string& name, const std::string& searchPath)
{
    std::istringstream folders(searchPath);
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty()) continue;  // never the working folder by an empty entry
        const std::string candidate = folder + "/" + name;
        if (kxIsExecutableFile(candidate)) return candidate;
    }
    return std::string();
}

std::vector<std::string> kxMovieEncoderArgs(const std::string& encoder, const kxMovieOutPlan& plan,
                                            int framesPerSecond, int quality)
{
    // MPEG video quantiser: 31 is the coarsest, 2 the finest the format offers.
    static const int kQuantiser[] = {31, 16, 8, 4, 2};
    const int q = kQuantiser[std::clamp(quality, 0, 4)];
    return {encoder,
            "-y",
            "-loglevel",
            "error",
            "-framerate",
            std::to_string(std::max(framesPerSecond, 1)),
            "-i",
            plan.FramePattern(),
            "-q:v",
            std::to_string(q),
            // MPEG-1 plays only the standard rates: the frames are repeated to 25 a second.
            "-r",
            "25",
            plan.moviePath};
}

kxMovieOutResult kxWriteMovie(const kxMovieOutPlan& plan, const std::function<bool()>& nextFrame,
                              const std::function<bool(const std::string&)>& saveFrame, const std::string& encoder,
                              int framesPerSecond, int quality)
{
    kxMovieOutResult result;
    std::error_code error;
    fs::create_directories(plan.frameDir, error);
    if (error || !fs::is_directory(plan.frameDir)) {
        result.message = "The folder " + plan.frameDir + " for the movie's frames could not be made.";
        return result;
    }
    // Frames of an earlier movie of the same name would be taken for this one's.
    std::vector<fs::path> earlier;
    for (const fs::directory_entry& e : fs::directory_iterator(plan.frameDir, error)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("frame_", 0) == 0 && (e.path().extension() == ".png" || e.path().extension() == ".ppm"))
            earlier.push_back(e.path());
    }
    for (const fs::path& p : earlier) fs::remove(p, error);
    while (nextFrame()) {
        const std::string path = plan.FramePath(result.frames + 1);
        if (!saveFrame(path) || !fs::exists(path)) {
            result.message = "The frame " + path + " could not be written.";
            return result;
        }
        ++result.frames;
    }
    const std::string written = std::to_string(result.frames) + " frames written to " + plan.frameDir + ".";
    if (result.frames == 0) {
        result.message = "The movie has no frames.";
        return result;
    }
    if (encoder.empty()) {
        result.message = written + "\nNo ffmpeg was found on this machine to join them into " + plan.moviePath + ".";
        return result;
    }
    // The encoder writes beside the chosen file; the chosen file is replaced only by a whole movie.
    const fs::path target(plan.moviePath);
    const std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".part" +
                                                           target.extension().string()))
                                      .string();
    kxMovieOutPlan run = plan;
    run.moviePath = temporary;
    kxRunRequest request;
    request.argv = kxMovieEncoderArgs(encoder, run, framesPerSecond, quality);
    request.stderrPath = plan.frameDir + "/encoder.log";
    const kxRunResult ran = kxRunProgram(request);
    wxString placed;
    if (ran.Succeeded() && fs::exists(temporary))
        result.encoded = kxPlaceFinishedFile(temporary, wxString::FromUTF8(plan.moviePath), &placed);
    fs::remove(temporary, error);
    if (result.encoded) {
        // The movie holds them all now: the frames, the encoder's log and their folder go (a
        // folder that holds files of the person's own stays).
        for (int k = 1; k <= result.frames; ++k) fs::remove(plan.FramePath(k), error);
        fs::remove(request.stderrPath, error);
        fs::remove(plan.frameDir, error);
        result.message = std::to_string(result.frames) + " frames joined into " + plan.moviePath + " with " + encoder + ".";
        return result;
    }
    std::string why = ran.started ? "" : "\n" + ran.error;
    if (!placed.empty()) why += "\n" + placed.utf8_string();
    for (const std::string& line : kxLastLines(request.stderrPath, 5)) why += "\n" + line;
    result.message = written + "\n" + encoder + " could not join them into " + plan.moviePath + "." + why;
    return result;
}
