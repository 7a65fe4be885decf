/*
 * Loads scenes by stepping a provider's job until it reports 1 or fails, then swapping the world's
 * contents. LoadScene and LoadSceneAsync just queue a request in loads_; advanceLoads works
 * through the queue at the end of the frame, so the swap never happens under a running Update.
 * LoadFirstScene skips the queue and swaps before it returns.
 */
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// A background scene load, as the game sees it.
class World::SceneLoadOperation : public AsyncOperation {
public:
    void setProgress(float p) { progress_ = p; }
    void finish() {
        progress_ = 1;
        done_ = true;
    }
};

std::string World::LoadFirstScene(const std::string& name) {
    if (!provider_ || !provider_->Has(name)) return "no scene named \"" + name + "\"";
    auto job = provider_->Begin(name);
    while (job->Step() < 1 && !job->failed()) {
    }
    if (job->failed()) return job->error();
    replaceScenes(*job, name);
    return {};
}

bool World::LoadScene(const std::string& name) {
    if (!provider_ || !provider_->Has(name)) {
        Log("scene \"" + name + "\" couldn't be loaded: it is not part of the game");
        return false;
    }
    // The null operation marks a blocking load, which advanceLoads steps to its end in one frame.
    loads_.push_back({name, provider_->Begin(name), nullptr});
    return true;
}

AsyncOp World::LoadSceneAsync(const std::string& name) {
    if (!provider_ || !provider_->Has(name)) {
        Log("scene \"" + name + "\" couldn't be loaded: it is not part of the game");
        return {};
    }
    auto op = std::make_shared<SceneLoadOperation>();
    loads_.push_back({name, provider_->Begin(name), op});
    return AsyncOp(op);
}

void World::advanceLoads() {
    // Moved out first, because handlers run by replaceScenes may queue more loads; those wait for
    // the next frame's end.
    std::vector<PendingLoad> loads = std::move(loads_);
    loads_.clear();
    for (auto& l : loads) {
        float p = 0;
        if (!l.op) {
            do p = l.job->Step();
            while (p < 1 && !l.job->failed());
        } else {
            p = l.job->Step();
        }
        if (l.job->failed()) {
            std::fprintf(stderr, "%s\n", l.job->error().c_str());
            Log(l.job->error());
            continue;
        }
        if (p >= 1) {
            replaceScenes(*l.job, l.name);
            // Finished after the swap, so a routine waiting on the operation resumes with the new
            // scene in place.
            if (l.op) l.op->finish();
        } else {
            l.op->setProgress(p);
            loads_.push_back(std::move(l));
        }
    }
}

void World::replaceScenes(SceneJob& job, const std::string& name) {
    // Single-scene load: everything not kept across loads goes, then the new scene comes.
    std::vector<Object*> roots;
    // Roots are gathered before the first is destroyed, because an OnDestroy that creates objects
    // can reallocate objects_.
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->parent_ && !o->persistent_) roots.push_back(o.get());
    for (Object* r : roots) destroyNow(*r);
    // Frees the old trees before the new scene is built.
    compact();
    activeScene_ = name;
    ++sceneGeneration_;
    job.Instantiate(*this);
}

bool SceneManager::LoadScene(const std::string& name) {
    return World::current().LoadScene(name);
}
AsyncOp SceneManager::LoadSceneAsync(const std::string& name) {
    return World::current().LoadSceneAsync(name);
}
std::string SceneManager::ActiveScene() {
    return World::current().activeScene();
}

}  // namespace engine
